// Whole game runs of wing painting without a window: Ann flies, lands, opens the painting window,
// paints a stroke, fills, undoes once and saves; Bob in the same room sees her wing change; a later
// start of Ann's client restores the saved wing.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/integration/GameProcess.h"
#include "tests/integration/RoomsProcess.h"

namespace {

using gametest::GameProcess;
using gametest::TestFolder;

// Interface coordinates on the default 1280 x 720 screen. Ann flies forward for four seconds and
// lands; the painting view then shows her from above, wings spread around the screen's middle
// left of the tools panel. The panel's fill tool, undo and save buttons sit where the window's
// layout puts them for this screen.
constexpr double kSaveAt = 19.6;
constexpr const char* kPaintScript = R"(
4.5 key down w
8.5 key up w
15.0 mouse move 1236 46
15.05 mouse down 0
15.15 mouse up 0
16.0 mouse move 470 290
16.05 mouse down 0
16.15 mouse move 500 292
16.25 mouse move 530 294
16.35 mouse move 560 296
16.45 mouse move 590 298
16.5 mouse up 0
17.0 mouse move 946 72
17.05 mouse down 0
17.1 mouse up 0
17.5 mouse move 540 410
17.55 mouse down 0
17.6 mouse up 0
18.5 mouse move 1091 672
18.55 mouse down 0
18.6 mouse up 0
19.55 mouse move 1232 672
19.6 mouse down 0
19.65 mouse up 0
20.0 mouse move 640 700
)";

std::string PaintScript(const std::string& folder) {
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/paint.txt";
    std::ofstream(path) << kPaintScript;
    return path;
}

bool HasLine(const nlohmann::json& snapshot, const std::string& text) {
    for (const auto& line : snapshot["messages"])
        if (line == text) return true;
    return false;
}

TEST(PaintHeadlessTest, AnnPaintsAndSavesBobSeesTheNewWingAndAnnsNextStartRestoresIt) {
    roomtest::RoomsProcess rooms;
    ASSERT_NE(rooms.Port(), 0);
    const std::string server = rooms.Address();
    const std::string script = PaintScript(TestFolder("paint-script"));
    const std::filesystem::path annFolder = TestFolder("paint-ann");
    GameProcess ann(annFolder, {"--headless", "--server", server, "--name", "Ann", "--room", "0", "--seconds",
                                "23", "--input", script, "--state-every", "0.5", "--seed", "1"});
    GameProcess bob(TestFolder("paint-bob"), {"--headless", "--server", server, "--name", "Bob", "--room",
                                              "0", "--seconds", "25", "--state-every", "0.5"});
    ASSERT_EQ(ann.Wait(), 0) << ann.errors();
    ASSERT_EQ(bob.Wait(), 0) << bob.errors();

    // Ann: the window opened, and her wing after saving differs from the wing she flew with.
    std::string before, after;
    bool painted = false;
    for (const auto& s : ann.Lines()) {
        if (!s["wingHash"].is_string()) continue;
        const double t = s["time"].get<double>();
        if (t < 15 && before.empty()) before = s["wingHash"];
        if (s["painting"] == true) painted = true;
        if (t > kSaveAt + 0.5) after = s["wingHash"];
    }
    ASSERT_FALSE(before.empty()) << ann.errors();
    EXPECT_TRUE(painted);
    EXPECT_NE(after, before);
    const nlohmann::json last = ann.Snapshot();
    EXPECT_EQ(last["painting"], false);
    EXPECT_TRUE(HasLine(last, "Ann paints Butterfly")) << last["messages"];
    EXPECT_EQ(last["creature"]["nectar"], 0);

    // Bob: his copy of Ann shows a wing that changed once she saved, with fireworks at her creature
    // when the new wing arrived.
    std::string bobBefore, bobAfter;
    int fireworksBefore = -1, fireworksAtNewWing = -1;
    for (const auto& s : bob.Lines())
        for (const auto& remote : s["remotes"]) {
            if (remote["name"] != "Ann" || !remote["wingHash"].is_string()) continue;
            if (s["time"].get<double>() < 15 && bobBefore.empty()) {
                bobBefore = remote["wingHash"];
                fireworksBefore = remote["fireworks"].get<int>();
            }
            bobAfter = remote["wingHash"];
            if (fireworksAtNewWing < 0 && !bobBefore.empty() && bobAfter != bobBefore)
                fireworksAtNewWing = remote["fireworks"].get<int>();
        }
    ASSERT_FALSE(bobAfter.empty()) << bob.errors();
    EXPECT_NE(bobAfter, bobBefore);
    EXPECT_GT(fireworksAtNewWing, fireworksBefore);
    EXPECT_TRUE(HasLine(bob.Snapshot(), "Ann paints Butterfly")) << bob.Snapshot()["messages"];

    // Ann's next start brings the saved wing back (same data folder, offline this time).
    const std::filesystem::path againData = TestFolder("paint-ann-again-data");
    std::filesystem::remove_all(againData);
    std::filesystem::copy(annFolder / "data", againData, std::filesystem::copy_options::recursive);
    GameProcess again(TestFolder("paint-ann-again"),
                      {"--headless", "--name", "Ann", "--room", "0", "--seconds", "6", "--data-dir",
                       againData.string(), "--state-every", "0.5"});
    ASSERT_EQ(again.Wait(), 0) << again.errors();
    std::string restored;
    for (const auto& s : again.Lines())
        if (s["wingHash"].is_string()) restored = s["wingHash"];
    EXPECT_EQ(restored, after);
}

}  // namespace
