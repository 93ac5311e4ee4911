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

// Ann flies forward for four seconds once she is in the garden and, once landed, opens the painting
// window by its button. The painting view then shows her from above, wings spread around the
// screen's middle left of the tools panel (1280 x 720); the fill tool, undo and save are pressed by
// name.
constexpr const char* kPaintScript = R"(
0    wait gameState Play
0.5  key down w
4.5  key up w
4.5  wait creature.flying false
5.0  mouse at PaintButton
5.05 mouse down 0
5.15 mouse up 0
5.15 wait painting true
6.0  mouse move 470 290
6.05 mouse down 0
6.15 mouse move 500 292
6.25 mouse move 530 294
6.35 mouse move 560 296
6.45 mouse move 590 298
6.5  mouse up 0
7.0  mouse at tool-fill
7.05 mouse down 0
7.1  mouse up 0
7.5  mouse move 540 410
7.55 mouse down 0
7.6  mouse up 0
8.5  mouse at tool-undo
8.55 mouse down 0
8.6  mouse up 0
9.55 mouse at tool-save
9.6  mouse down 0
9.65 mouse up 0
9.65 wait painting false
10.0 mouse move 640 700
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
                                "28", "--input", script, "--state-every", "0.5", "--seed", "1"});
    GameProcess bob(TestFolder("paint-bob"), {"--headless", "--server", server, "--name", "Bob", "--room",
                                              "0", "--seconds", "30", "--state-every", "0.5"});
    ASSERT_EQ(ann.Wait(), 0) << ann.errors();
    ASSERT_EQ(bob.Wait(), 0) << bob.errors();

    // Ann: the window opened, and her wing after saving differs from the wing she flew with.
    std::string before, after;
    bool painted = false;
    for (const auto& s : ann.Lines()) {
        if (!s["wingHash"].is_string()) continue;
        if (!painted && before.empty()) before = s["wingHash"];
        if (s["painting"] == true) painted = true;
        if (painted && s["painting"] == false) after = s["wingHash"];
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
            if (bobBefore.empty()) {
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
