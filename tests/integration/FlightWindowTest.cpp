// The butterfly in a real GL window (SDL's offscreen driver): screenshots of the flight test meadow
// show the orange wings behind the orbit camera, spread level in straight flight and tilted in a turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "engine/image/PixelImage.h"
#include "engine/image/PngCodec.h"
#include "tests/integration/GameProcess.h"
#include "tests/integration/WingPixels.h"

namespace {

using gametest::GameProcess;
using gametest::TestFolder;

using gametest::Wings;
Wings FindWings(const eng::PixelImage& image) { return gametest::FindWings(image, 4); }

// Flies forward from 0.2 s after the butterfly is up, turning left a second later, and takes a
// screenshot at `seconds`.
Wings ShootAt(const std::string& name, const std::string& seconds) {
    const auto folder = TestFolder("flight-window-" + name);
    const auto inputs = TestFolder("flight-window-input");
    std::filesystem::create_directories(inputs);
    const std::string script = (inputs / "fly.txt").string();
    std::ofstream(script) << "0 wait creature.flying true\n0.2 key down w\n1.2 key down a\n";
    const std::string shot = (folder.parent_path() / ("flight-" + name + ".png")).string();
    GameProcess game(folder,
                     {"--scene", "flight test", "--seconds", seconds, "--fixed-dt", "--size", "1280x720",
                      "--input", script, "--screenshot", shot},
                     {"SDL_VIDEODRIVER=offscreen"});
    EXPECT_EQ(game.Wait(), 0) << game.errors();
    std::ifstream in(shot, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    eng::PixelImage image;
    std::string error;
    EXPECT_TRUE(eng::PngCodec::Decode(bytes, image, error)) << error << game.errors();
    std::filesystem::remove(shot);
    return FindWings(image);
}

TEST(FlightWindowTest, TheWingsShowLevelInStraightFlightAndTiltedInATurn) {
    const Wings straight = ShootAt("straight", "0.6");
    ASSERT_GT(straight.count, 200);
    // Seen from behind: a wide, flat span across the middle.
    EXPECT_GT(straight.width(), 3 * straight.height());
    EXPECT_NEAR((straight.left + straight.right) / 2, 640, 60);

    const Wings turning = ShootAt("turning", "2.4");
    ASSERT_GT(turning.count, 200);
    // Banked into the turn, the wings stand at a slant: much taller on screen than in level flight.
    EXPECT_GT(turning.height(), 2 * straight.height());
    EXPECT_GT(turning.height() * 3, turning.width());
}

}  // namespace
