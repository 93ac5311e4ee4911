// The title screens in a real window (SDL offscreen, GL through EGL), driven by an input script and
// saved with --screenshot: the first screen over the garden, the name screen after an empty try, the
// room list.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/image/PngCodec.h"
#include "tests/integration/GameProcess.h"

namespace {

namespace fs = std::filesystem;
using gametest::GameProcess;

// Channels run from 0 to 255, copied from the picture's bytes; alpha is left out.
struct Rgb {
    int r, g, b;
};

// The title's buttons and field by name, each once the screen before it is shown.
constexpr const char* kOpenName =
    "0 wait title.menu Splash\n0 mouse at Name\n0.05 mouse down 0\n0.1 mouse up 0\n0.1 wait title.menu "
    "Name\n";
// Times carry on from kOpenName, which ends at 0.1, so the pieces are joined in that order. The
// click gives the field the focus before the text arrives at 0.6.
constexpr const char* kTypeAnn =
    "0.3 mouse at NameField\n0.35 mouse down 0\n0.4 mouse up 0\n0.6 text \"Ann\"\n";
constexpr const char* kPressOk =
    "0.9 mouse at OkButton\n0.95 mouse down 0\n1.0 mouse up 0\n1.0 wait title.menu Room\n";

// Each Shoot replaces game_ and image_, and At and InkIn read whichever picture came last, so
// pixel checks belong right after the Shoot they are about.
class TitleScreenshotTest : public ::testing::Test {
  protected:
    // Runs the title for `seconds` with the script; false when no window could be opened here.
    bool Shoot(const std::string& name, const std::string& script, double seconds) {
        const fs::path scripts = gametest::TestFolder(name + "-input");
        fs::create_directories(scripts);
        // The temporary stream closes at the end of this statement, so the script is fully on disk
        // before the game starts.
        std::ofstream(scripts / "input.txt") << script;
        const fs::path shot = scripts / "shot.png";
        game_ = std::make_unique<GameProcess>(
            gametest::TestFolder(name),
            std::vector<std::string>{"--server", "127.0.0.1:1", "--size", "1280x720", "--seconds",
                                     std::to_string(seconds), "--input", (scripts / "input.txt").string(),
                                     "--screenshot", shot.string()},
            std::vector<std::string>{"SDL_VIDEODRIVER=offscreen"});
        // EXPECT, since ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(game_->Wait(), 0) << game_->errors();
        std::ifstream in(shot, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        std::string error;
        // A screenshot that was never written reads as no bytes.
        if (bytes.empty() || !eng::PngCodec::Decode(bytes, image_, error)) return false;
        // The fixed coordinates in the test hold only at this size, and At does no bounds check of
        // its own.
        return image_.width == 1280 && image_.height == 720;
    }
    Rgb At(int x, int y) const {
        // Rows of four-byte pixels: At(8, 8) at width 1280 starts at byte (8 * 1280 + 8) * 4 =
        // 40992.
        const std::uint8_t* p = &image_.rgba[(static_cast<std::size_t>(y) * image_.width + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // Pixels in the box clearly darker than the cream background: text or pictures.
    int InkIn(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Rgb c = At(x, y);
                // An average below 150 a channel. The cream card, at least 231 + 221 + 191 = 643,
                // stays far above it.
                if (c.r + c.g + c.b < 450) ++n;
            }
        return n;
    }
    std::unique_ptr<GameProcess> game_;
    eng::PixelImage image_;
};

TEST_F(TitleScreenshotTest, FirstScreenNameScreenAndRoomList) {
    // Only the first run may skip: once it has produced a picture, a later failure is a real one.
    if (!Shoot("first", "", 1.0)) GTEST_SKIP() << "no GL window on this machine: " << game_->errors();
    const Rgb corner = At(8, 8);
    EXPECT_TRUE(corner.b > corner.r + 40) << "the garden's sky behind the title";
    const Rgb card = At(640, 505);
    EXPECT_TRUE(card.r > 230 && card.g > 220 && card.b > 190) << "the cream card under the buttons";
    EXPECT_GT(InkIn(480, 120, 800, 190), 2000) << "the title";
    EXPECT_GT(InkIn(500, 300, 780, 352), 100) << "the Play button's label";
    EXPECT_GT(InkIn(500, 436, 780, 488), 100) << "the Settings button's label";
    EXPECT_EQ(InkIn(380, 490, 900, 515), 0) << "nothing on the card below the buttons";

    // OkButton is pressed with nothing typed, so the menu stays at Name and the hint appears.
    ASSERT_TRUE(Shoot(
        "name", std::string(kOpenName) + "0.3 mouse at OkButton\n0.35 mouse down 0\n0.4 mouse up 0\n", 2.0));
    const auto name = game_->Snapshot();
    EXPECT_EQ(name["title"]["menu"], "Name");
    EXPECT_EQ(name["title"]["nameHint"], "No blank name");
    EXPECT_GT(InkIn(380, 150, 900, 200), 1500) << "the question";
    EXPECT_GT(InkIn(432, 262, 600, 310), 150) << "the hint in the field";
    EXPECT_LT(InkIn(650, 262, 848, 310), 10) << "the rest of the field is empty";

    ASSERT_TRUE(Shoot("rooms", std::string(kOpenName) + kTypeAnn + kPressOk, 3.0));
    const auto rooms = game_->Snapshot();
    EXPECT_EQ(rooms["title"]["menu"], "Room");
    EXPECT_EQ(rooms["name"], "Ann");
    // One point in each of the first three rooms' pictures, 300 pixels apart along the top row.
    const Rgb sycamoreSky = At(70, 110), pondSky = At(370, 110), nightSky = At(670, 110);
    EXPECT_TRUE(sycamoreSky.b > sycamoreSky.r + 40) << "Old Sycamore's blue sky";
    EXPECT_TRUE(pondSky.r > pondSky.b + 60) << "Golden Pond's peach sky";
    EXPECT_TRUE(nightSky.r < 60 && nightSky.g < 60 && nightSky.b < 90) << "Jardin de Nuit's night";
    // Three columns right (3 * 300) and three rows down (3 * 130) in a grid of four columns: 3 * 4
    // + 3 = 15. The gardens repeat every three rooms, so 15 % 3 = 0 is Old Sycamore and 15 / 3 + 1
    // = 6 its number.
    EXPECT_EQ(At(70 + 900, 110 + 390).b > At(70 + 900, 110 + 390).r + 40, true) << "room 15 is Old Sycamore6";
    EXPECT_GT(InkIn(150, 110, 330, 200), 300) << "room 0's label";
}

}  // namespace
