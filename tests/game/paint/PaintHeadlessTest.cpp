// Whole game runs of wing painting without a window: Ann flies, lands, opens the painting window,
// paints a stroke, fills, undoes once and saves; Bob in the same room sees her wing change; a later
// start of Ann's client restores the saved wing.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "tests/game/paint/PaintScript.h"
#include "tests/integration/GameProcess.h"
#include "tests/integration/RoomsProcess.h"

namespace {

using gametest::GameProcess;
using gametest::TestFolder;
using painttest::PaintScript;

bool HasLine(const nlohmann::json& snapshot, const std::string& text) {
    for (const auto& line : snapshot["messages"])
        if (line == text) return true;
    return false;
}

TEST(PaintHeadlessTest, AnnPaintsAndSavesBobSeesTheNewWingAndAnnsNextStartRestoresIt) {
    roomtest::RoomsProcess rooms;
    ASSERT_NE(rooms.Port(), 0);
    const std::string server = rooms.Address();
    // Ann starts painting once she sees Bob, so he has her old wing before she saves. Each run
    // ends on what the other has seen, not after a fixed time: the run lengths only bound a
    // failing run.
    const std::string script = PaintScript(TestFolder("paint-script"), "0 wait remotes.0.name Bob\n");
    const std::filesystem::path annFolder = TestFolder("paint-ann");
    GameProcess ann(annFolder, {"--headless", "--server", server, "--name", "Ann", "--room", "0", "--seconds",
                                "150", "--input", script, "--state-every", "0.5", "--seed", "1"});
    GameProcess bob(TestFolder("paint-bob"), {"--headless", "--server", server, "--name", "Bob", "--room",
                                              "0", "--seconds", "150", "--state-every", "0.5"});
    // Ann has saved (the window opened and closed again) and her script has run to its end.
    EXPECT_TRUE(ann.WaitForLines(
        [](const std::vector<nlohmann::json>& lines) {
            bool opened = false;
            double closedAt = -1;
            for (const auto& s : lines) {
                opened = opened || s["painting"] == true;
                if (opened && closedAt < 0 && s["painting"] == false) closedAt = s["time"].get<double>();
                if (closedAt >= 0 && s["time"].get<double>() > closedAt + 1) return true;
            }
            return false;
        },
        std::chrono::seconds(100)))
        << ann.errors();
    // Bob has her new wing and the line saying so.
    EXPECT_TRUE(bob.WaitForLines(
        [](const std::vector<nlohmann::json>& lines) {
            std::string first;
            for (const auto& s : lines)
                for (const auto& remote : s["remotes"]) {
                    if (remote["name"] != "Ann" || !remote["wingHash"].is_string()) continue;
                    if (first.empty()) first = remote["wingHash"];
                    if (remote["wingHash"] != first && HasLine(s, "Ann paints Butterfly")) return true;
                }
            return false;
        },
        std::chrono::seconds(30)))
        << bob.errors();
    ASSERT_EQ(ann.Terminate(), 0) << ann.errors();
    ASSERT_EQ(bob.Terminate(), 0) << bob.errors();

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
                      {"--headless", "--name", "Ann", "--room", "0", "--seconds", "90", "--data-dir",
                       againData.string(), "--state-every", "0.5"});
    // Once she has been in the garden for a second.
    EXPECT_TRUE(again.WaitForLines(
        [](const std::vector<nlohmann::json>& lines) {
            double playingSince = -1;
            for (const auto& s : lines) {
                if (s["gameState"] != "Play") continue;
                if (playingSince < 0) playingSince = s["time"].get<double>();
                if (s["time"].get<double>() > playingSince + 1) return true;
            }
            return false;
        },
        std::chrono::seconds(60)));
    ASSERT_EQ(again.Terminate(), 0) << again.errors();
    std::string restored;
    for (const auto& s : again.Lines())
        if (s["wingHash"].is_string()) restored = s["wingHash"];
    EXPECT_EQ(restored, after);
}

}  // namespace
