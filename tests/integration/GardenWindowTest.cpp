// The butterfly in a garden in a real GL window (SDL's offscreen driver) at three window sizes: through
// the title flow into the first garden, out from the spawn and gliding down among the plants, the last
// frame shows the butterfly's wings near the middle, not plants over them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "engine/image/PixelImage.h"
#include "engine/image/PngCodec.h"
#include "tests/integration/GameProcess.h"
#include "tests/integration/RoomsProcess.h"
#include "tests/integration/WingPixels.h"

namespace {

using gametest::GameProcess;
using gametest::TestFolder;

// Game seconds from the start until the garden picture is taken, in the glide down after the flight.
const char* const kGardenShotSeconds = "9";

// The camera looks at the butterfly: it is drawn in the box of a third of the screen round the middle.
using gametest::Wings;
Wings FindWings(const eng::PixelImage& image) { return gametest::FindWings(image, 3); }

// Through the title flow into the first garden at three window sizes: out from the spawn, then
// gliding down among the plants. The last frame shows the butterfly's wings, not plants over them.
TEST(GardenWindowTest, TheButterflyShowsAmongThePlantsAtEveryWindowSize) {
    const auto inputs = TestFolder("garden-window-input");
    std::filesystem::create_directories(inputs);
    const std::string script = (inputs / "route.txt").string();
    std::ofstream(script) << "0 wait gameState Play\n0.3 key down w\n2.5 key up w\n";
    struct Size {
        int w, h;
    };
    // A room service of its own that waits long for a slow window (software GL on a busy machine).
    roomtest::RoomsProcess rooms({"--peer-timeout-ms", "60000"});
    ASSERT_NE(rooms.Port(), 0) << rooms.Log();
    for (const Size size : {Size{800, 600}, Size{1280, 720}, Size{1920, 1080}}) {
        const std::string tag = std::to_string(size.w) + "x" + std::to_string(size.h);
        SCOPED_TRACE(tag);
        const std::string shot = (inputs / ("garden-" + tag + ".png")).string();
        GameProcess game(TestFolder("garden-window-" + tag),
                         {"--server",  rooms.Address(),    "--name",     "Ann",     "--room", "0",
                          "--seconds", kGardenShotSeconds, "--fixed-dt", "--fps",   "5",      "--seed",
                          "3",         "--size",           tag,          "--input", script,   "--screenshot",
                          shot,        "--state-every",    "0.5"},
                         {"SDL_VIDEODRIVER=offscreen"});
        ASSERT_EQ(game.Wait(), 0) << game.errors();
        const nlohmann::json end = game.Snapshot();
        ASSERT_EQ(end["gameState"], "Play");
        ASSERT_TRUE(end["creature"].is_object());
        EXPECT_LE(end["creature"]["cameraCover"].get<int>(), 4) << end["creature"].dump();
        std::ifstream in(shot, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        eng::PixelImage image;
        std::string error;
        ASSERT_TRUE(eng::PngCodec::Decode(bytes, image, error)) << error;
        ASSERT_EQ(image.width, size.w);
        const Wings wings = FindWings(image);
        std::printf("%s: %d wing pixels, %dx%d around the middle\n", tag.c_str(), wings.count, wings.width(),
                    wings.height());
        // The wings' share of the screen does not depend on its size (the view's angle is fixed); seen
        // from behind in a glide they are narrow, 1/600 to 1/1400 of the screen here.
        EXPECT_GT(wings.count, size.w * size.h / 3000);
        EXPECT_NEAR((wings.left + wings.right) / 2, size.w / 2, size.w / 6);
    }
}

}  // namespace
