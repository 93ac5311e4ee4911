// Whole game runs of the butterfly without a window: one player flies forward through the title flow
// into the garden and lands after letting go; a second player in the same room sees her fly there.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>

#include "tests/integration/GameProcess.h"
#include "tests/integration/RoomsProcess.h"

namespace {

using gametest::GameProcess;
using gametest::TestFolder;

// Forward for two and a half seconds, from half a second after the butterfly is in the garden.
std::string FlyScript(const std::string& folder) {
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/fly.txt";
    std::ofstream(path) << "0 wait gameState Play\n0.5 key down w\n3 key up w\n";
    return path;
}

bool Holding(const nlohmann::json& s) {
    for (const auto& key : s["keysHeld"])
        if (key == "w") return true;
    return false;
}

double Horizontal(const nlohmann::json& a, const nlohmann::json& b) {
    return std::hypot(a[0].get<double>() - b[0].get<double>(), a[2].get<double>() - b[2].get<double>());
}

bool Playing(const nlohmann::json& s) {
    return s["gameState"] == "Play" && s["creature"].is_object() && s["creature"].contains("flying");
}

TEST(FlightHeadlessTest, HoldingForwardFliesAcrossTheGardenAndLettingGoLands) {
    const std::string script = FlyScript(TestFolder("flight-script"));
    GameProcess ann(TestFolder("flight-ann"),
                    {"--headless", "--name", "Ann", "--room", "0", "--seconds", "120", "--input", script,
                     "--state-every", "0.5", "--seed", "1"});
    ASSERT_TRUE(ann.started());
    // She plays on for eleven seconds of game time after letting go, however long the way into the
    // garden took on a busy machine; then she closes the game (the run length only bounds a failing
    // run).
    EXPECT_TRUE(ann.WaitForLines(
        [](const std::vector<nlohmann::json>& lines) {
            bool held = false;
            double releasedAt = -1;
            for (const auto& s : lines) {
                held = held || (Holding(s) && Playing(s));
                if (held && releasedAt < 0 && !Holding(s)) releasedAt = s["time"].get<double>();
                if (releasedAt >= 0 && s["time"].get<double>() >= releasedAt + 11) return true;
            }
            return false;
        },
        std::chrono::seconds(100)))
        << ann.errors();
    ASSERT_EQ(ann.Terminate(), 0) << ann.errors();
    const auto lines = ann.Lines();

    // While forward is held the butterfly flies, and covers ground (the tile wrap aside, it goes
    // straight on, so compare neighbouring lines).
    // (From the second line with the key held on: the first may come from the frame of the press.)
    // A flower head on her way is somewhere to land, so a line may catch her standing on one: with
    // forward still held she is in the air again by the next line, or she stays there, and the hold
    // from then on shows no more of her flight. Where her straight path meets a flower depends on
    // the frame times, which a busy machine changes; the ground covered before counts.
    double covered = 0, releasedAt = -1;
    int heldLines = 0;
    bool onAFlower = false;
    const nlohmann::json* previous = nullptr;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto& s = lines[i];
        const double t = s["time"].get<double>();
        if (Holding(s)) {
            if (!Playing(s) || ++heldLines < 2 || onAFlower) continue;
            if (!s["creature"]["flying"].get<bool>()) {
                const bool next = i + 1 < lines.size() && Playing(lines[i + 1]);
                // Down for good while forward is still held is a landing on a flower: one more
                // held line would show her taking off again (a touch and go) or standing.
                const bool againInTheAir = next && lines[i + 1]["creature"]["flying"].get<bool>();
                onAFlower = !againInTheAir;
                EXPECT_TRUE(previous && (*previous)["creature"]["flying"].get<bool>())
                    << "holding forward did not fly at " << t;
                continue;
            }
            if (previous)
                covered += std::min(
                    Horizontal((*previous)["creature"]["position"], s["creature"]["position"]), 100.0);
            previous = &s;
        } else if (heldLines > 0 && releasedAt < 0) {
            releasedAt = t;
        }
    }
    EXPECT_GT(covered, 20);
    ASSERT_GT(releasedAt, 0) << "forward was never held and let go";

    // Let go, it lands within a few seconds and stays down, standing idle.
    double landed = -1;
    for (const auto& s : lines)
        if (Playing(s) && s["time"].get<double>() >= releasedAt && !s["creature"]["flying"].get<bool>()) {
            landed = s["time"].get<double>();
            break;
        }
    ASSERT_GT(landed, 0) << "never landed";
    // She sinks about three units a second; where she is let go depends on the path she flew (see
    // above), from about 81 high over ground as low as 62, which takes up to about 6.5 s.
    EXPECT_LT(landed - releasedAt, 8.0);
    const nlohmann::json last = lines.back()["creature"];
    EXPECT_FALSE(last["flying"].get<bool>());
    EXPECT_EQ(last["anim"], "idle");
    EXPECT_EQ(last["nectar"], 0);
}

// A fixed route low among the plants: down from the spawn, a walk with a turn, a take-off and a low
// flight with another turn. The snapshot tells in each line how many of the fifteen lines between
// the camera and the butterfly something covers, and how many it would from the place the orbit alone
// would put the camera; more than four (a third) is a covered frame.
TEST(FlightHeadlessTest, TheCameraKeepsTheButterflyInViewAmongThePlants) {
    const std::string folder = TestFolder("camera-route");
    std::filesystem::create_directories(folder);
    const std::string script = folder + "/route.txt";
    std::ofstream(script) << "0 wait gameState Play\n"
                             "0.5 key down w\n3 key up w\n"                            // out, then down
                             "7 key down w\n9 key down d\n10 key up d\n11 key up w\n"  // a walk
                             "11 key down s\n11.8 key up s\n"                          // up again
                             "11.8 key down w\n14 key down a\n15 key up a\n16.5 key up w\n";  // low flight
    GameProcess ann(TestFolder("camera-ann"),
                    {"--headless", "--name", "Ann", "--room", "0", "--seconds", "24", "--input", script,
                     "--state-every", "0.1", "--seed", "3", "--fixed-dt"});
    ASSERT_TRUE(ann.started());
    ASSERT_EQ(ann.Wait(), 0) << ann.errors();
    int lines = 0, covered = 0, orbitCovered = 0, partly = 0, orbitPartly = 0;
    for (const auto& s : ann.Lines()) {
        if (!Playing(s) || !s["creature"].contains("cameraCover")) continue;
        ++lines;
        const int now = s["creature"]["cameraCover"].get<int>(),
                  orbit = s["creature"]["orbitCover"].get<int>();
        covered += now > 4;
        orbitCovered += orbit > 4;
        partly += now > 0;
        orbitPartly += orbit > 0;
    }
    ASSERT_GT(lines, 150);
    std::printf("butterfly covered in %d of %d frames (%d from the orbit's own place), partly in %d (%d)\n",
                covered, lines, orbitCovered, partly, orbitPartly);
    EXPECT_LE(covered * 20, lines) << "covered in more than 5 % of the frames";
    EXPECT_LE(covered, orbitCovered);
    EXPECT_LE(partly, orbitPartly);
}

TEST(FlightHeadlessTest, AnotherPlayerSeesTheFlightOfTheRemoteButterfly) {
    roomtest::RoomsProcess rooms;
    ASSERT_NE(rooms.Port(), 0);
    const std::string server = rooms.Address();
    const std::string script = FlyScript(TestFolder("flight-script2"));
    GameProcess ann(TestFolder("flight-ann2"),
                    {"--headless", "--server", server, "--name", "Ann", "--room", "0", "--seconds", "19",
                     "--input", script, "--state-every", "0.5", "--seed", "1"});
    GameProcess bob(TestFolder("flight-bob2"), {"--headless", "--server", server, "--name", "Bob", "--room",
                                                "0", "--seconds", "20", "--state-every", "0.5"});
    ASSERT_EQ(ann.Wait(), 0) << ann.errors();
    ASSERT_EQ(bob.Wait(), 0) << bob.errors();

    // Bob's remote copy of Ann travels as she does.
    std::vector<nlohmann::json> seen;
    for (const auto& s : bob.Lines())
        for (const auto& remote : s["remotes"])
            if (remote["name"] == "Ann") seen.push_back(remote["position"]);
    ASSERT_GE(seen.size(), 4u) << bob.errors();
    double travelled = 0;
    for (std::size_t i = 1; i < seen.size(); ++i)
        travelled += std::min(Horizontal(seen[i - 1], seen[i]), 100.0);
    EXPECT_GT(travelled, 20);

    // Ann has landed and rests; a second later Bob's copy of her is where she is.
    const nlohmann::json annLast = ann.Snapshot()["creature"];
    ASSERT_TRUE(annLast.is_object());
    EXPECT_FALSE(annLast["flying"].get<bool>());
    const auto& mine = annLast["position"];
    const auto& theirs = seen.back();
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(theirs[axis].get<double>(), mine[axis].get<double>(), 3) << axis;
}

}  // namespace
