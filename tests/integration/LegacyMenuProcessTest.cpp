// The legacy title menu in whole runs of the game: headless, its name entry and paged room list take
// a player into a garden; in a real window (SDL offscreen), its screens at 800 x 600 and 1920 x 1080
// keep every control inside the screen and are drawn where they are listed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/image/PixelImage.h"
#include "engine/image/PngCodec.h"
#include "tests/integration/GameProcess.h"

namespace {

namespace fs = std::filesystem;
using gametest::GameProcess;

// Writes an input script into a folder of its own, named after the run with "-input" added, and
// returns the path to hand to --input.
fs::path WriteScript(const std::string& name, const std::string& text) {
    const fs::path folder = gametest::TestFolder(name + "-input");
    fs::create_directories(folder);
    // The unnamed stream is destroyed at the end of this statement, so the text is flushed and the
    // file closed before a game process opens it.
    std::ofstream(folder / "input.txt") << text;
    return folder / "input.txt";
}

// A press on a named control, `at` seconds into the script.
std::string Press(double at, const std::string& control) {
    const std::string t = std::to_string(at);
    return t + " mouse at \"" + control + "\"\n" + std::to_string(at + 0.05) + " mouse down 0\n" +
           std::to_string(at + 0.1) + " mouse up 0\n";
}

// Holds the script until the menu reports this screen. The quotes keep a name with a space, such
// as Choose Room, together as one value.
std::string WaitFor(double at, const std::string& screen) {
    return std::to_string(at) + " wait legacyMenu.screen \"" + screen + "\"\n";
}

// Each press waits for its screen first. PLAY is a control on both the splash and the name screen,
// so without the waits the second press could land on the wrong one, or the text could arrive
// before the name field is up.
TEST(LegacyMenuProcessTest, NameEntryAndTheSecondRoomPageLeadIntoAGarden) {
    std::string script = WaitFor(0, "Splash") + Press(0, "PLAY") + WaitFor(0.2, "Choose name") +
                         "0.3 text \"Bo-b!\"\n" + Press(0.4, "PLAY") + WaitFor(0.6, "Choose Room") +
                         Press(0.7, "RoomsDown") + "0.9 wait legacyMenu.roomIndex 1\n" + Press(1.0, "Room6") +
                         "1.2 wait gameState Play\n";
    // The script's own times end at 1.2, which leaves most of the thirty seconds for the waits,
    // above all the last one for the garden.
    GameProcess game(gametest::TestFolder("legacy-play"),
                     {"--headless", "--scene", "legacy titles", "--seconds", "30", "--fixed-dt", "--input",
                      WriteScript("legacy-play", script).string()});
    ASSERT_EQ(game.Wait(), 0) << game.errors();
    const auto state = game.Snapshot();
    EXPECT_EQ(state["gameState"], "Play");
    EXPECT_EQ(state["name"], "Bob") << "the hyphen and the exclamation mark were dropped";
    // One press of RoomsDown moves the list by one room, so at roomIndex 1 it shows rooms 1 to 6,
    // counted from zero, and Room6 can be pressed.
    EXPECT_EQ(state["roomName"], "Old Sycamore3") << "room 6: shown only from the second page on";
    EXPECT_TRUE(state["connected"].get<bool>());
    EXPECT_TRUE(state["legacyMenu"].is_null()) << "the menu went with the title scene";
    EXPECT_FALSE(state["creature"].is_null());
}

// A missing or empty file leaves the image as it was constructed, and a decoding error is dropped,
// so the caller has to judge the result by its width.
eng::PixelImage ReadShot(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    eng::PixelImage image;
    std::string error;
    if (!bytes.empty()) eng::PngCodec::Decode(bytes, image, error);
    return image;
}

// The script visits the screens in turn and ends on the room list, which the picture check relies
// on. The quality screen's way back is named Back, while the other screens use BACK.
TEST(LegacyMenuProcessTest, ScreensKeepTheirControlsInsideTheWindowAtBothSizes) {
    // Splash, help, options, resolution, quality, name entry and the room list, in one run per size.
    const std::string script = WaitFor(0, "Splash") + Press(0, "HELP") + WaitFor(0.3, "Help") + Press(0.5, "BACK") +
                               WaitFor(0.7, "Splash") + Press(0.8, "DISCORD") + WaitFor(1.0, "Discord") +
                               Press(1.1, "BACK") + WaitFor(1.3, "Splash") + Press(1.4, "OPTIONS") +
                               WaitFor(1.6, "Options") + Press(1.7, "RESOLUTION") + WaitFor(1.9, "Resolution") +
                               Press(2.0, "BACK") + WaitFor(2.2, "Options") + Press(2.3, "QUALITY") +
                               WaitFor(2.5, "Quality") + Press(2.6, "Back") + WaitFor(2.8, "Options") +
                               Press(2.9, "BACK") + WaitFor(3.1, "Splash") + Press(3.2, "PLAY") +
                               WaitFor(3.4, "Choose name") + "3.5 text \"Ann\"\n" + Press(3.6, "PLAY") +
                               WaitFor(3.8, "Choose Room");
    struct Size {
        int width, height;
    };
    for (const Size size : {Size{800, 600}, Size{1920, 1080}}) {
        // The width in the tag keeps the folders and scripts of the two runs apart.
        const std::string tag = "legacy-window-" + std::to_string(size.width);
        const fs::path folder = gametest::TestFolder(tag);
        // A state is recorded every 0.05 seconds, so that the short stay on each screen leaves
        // lines to check, not just the final one.
        GameProcess game(folder,
                         {"--scene", "legacy titles", "--size",
                          std::to_string(size.width) + "x" + std::to_string(size.height), "--seconds", "6",
                          "--fixed-dt", "--state-every", "0.05", "--input", WriteScript(tag, script).string(),
                          "--screenshot", (folder / "shot.png").string()},
                         {"SDL_VIDEODRIVER=offscreen"});
        ASSERT_EQ(game.Wait(), 0) << game.errors();
        const eng::PixelImage shot = ReadShot(folder / "shot.png");
        // The skip returns from the whole test, so a size that follows is not tried either.
        if (shot.width != size.width) GTEST_SKIP() << "no GL window on this machine: " << game.errors();

        std::set<std::string> screens;
        for (const auto& line : game.Lines()) {
            const auto& menu = line["legacyMenu"];
            // States recorded while there is no legacy menu hold no controls to check.
            if (!menu.is_object()) continue;
            const std::string screen = menu["screen"];
            screens.insert(screen);
            for (const auto& c : menu["controls"]) {
                const double x = c["x"], y = c["y"], w = c["width"], h = c["height"];
                // Touching the right or bottom edge is allowed: at 800 wide, a control at x 700
                // may be 100 wide but not 101.
                EXPECT_TRUE(x >= 0 && y >= 0 && x + w <= size.width && y + h <= size.height)
                    << screen << ": " << c["name"] << " at " << x << "," << y << " " << w << "x" << h << " in "
                    << size.width << "x" << size.height;
            }
        }
        // Without this, a screen the script never reached would pass the bounds check above simply
        // by having no lines.
        for (const char* screen : {"Splash", "Help", "Discord", "Options", "Resolution", "Quality", "Choose name",
                                   "Choose Room"})
            EXPECT_TRUE(screens.count(screen)) << screen << " was not shown at " << size.width;

        // The room list is on screen at the end: its BACK button's cream face where it is listed.
        const auto last = game.Snapshot()["legacyMenu"];
        ASSERT_EQ(last["screen"], "Choose Room");
        bool found = false;
        for (const auto& c : last["controls"]) {
            if (c["name"] != "BACK") continue;
            found = true;
            // The listed rectangle is in window pixels, so it indexes the shot directly. A control
            // at x 100 and 200 wide is sampled at x 220, halfway down its height.
            const int x = static_cast<int>(c["x"].get<double>() + 0.6 * c["width"].get<double>());
            const int y = static_cast<int>(c["y"].get<double>() + 0.5 * c["height"].get<double>());
            int cream = 0;
            for (int dy = -3; dy <= 3; ++dy) {
                // Rows follow one another with four bytes to a pixel: in a shot 1920 wide, x 10
                // and y 2 start at byte (2 * 1920 + 10) * 4 = 15400. One cream pixel among the
                // seven sampled is enough.
                const std::uint8_t* p = &shot.rgba[(static_cast<std::size_t>(y + dy) * shot.width + x) * 4];
                if (p[0] > 220 && p[1] > 210 && p[2] > 170) ++cream;
            }
            EXPECT_GT(cream, 0) << "the BACK button is drawn at " << x << "," << y;
        }
        // A list without a BACK entry would otherwise pass with no pixel looked at.
        EXPECT_TRUE(found);
    }
}

}  // namespace
