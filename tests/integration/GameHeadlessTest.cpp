// Whole runs of the game without a window, driven through the title screen by --name/--room: one
// player on the embedded room service, and three players on a lumiwing-rooms process.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/integration/GameProcess.h"
#include "tests/integration/RoomsProcess.h"

namespace {

using gametest::GameProcess;
using gametest::TestFolder;

TEST(GameHeadlessTest, OnePlayerOnTheEmbeddedServiceReachesTheGarden) {
    GameProcess game(TestFolder("embedded"),
                     {"--headless", "--name", "Ann", "--room", "0", "--seconds", "8", "--seed", "1"});
    ASSERT_TRUE(game.started());
    ASSERT_EQ(game.Wait(), 0) << game.errors();
    const auto s = game.Snapshot();
    ASSERT_TRUE(s.is_object()) << game.errors();
    EXPECT_EQ(s["gameState"], "Play");
    EXPECT_EQ(s["scene"], "Old Sycamore");
    EXPECT_EQ(s["connected"], true);
    EXPECT_EQ(s["name"], "Ann");
    EXPECT_EQ(s["roomName"], "Old Sycamore1");
    EXPECT_EQ(s["server"], "embedded");
    EXPECT_GE(s["playerNumber"].get<int>(), 1);
    ASSERT_TRUE(s["creature"].is_object());
    EXPECT_EQ(s["creature"]["kind"], "butterfly");
    EXPECT_GT(s["flowers"].get<int>(), 0);  // the plants inside the tile were built before going online
    EXPECT_EQ(s["title"], nullptr);
}

TEST(GameHeadlessTest, PlayersShareARoomAndTheTitleShowsTheirCount) {
    roomtest::RoomsProcess rooms;
    ASSERT_NE(rooms.Port(), 0);
    const std::string server = rooms.Address();
    auto player = [&](const char* name) {
        return std::make_unique<GameProcess>(
            TestFolder(name),
            std::vector<std::string>{"--headless", "--server", server, "--name", name, "--room", "0",
                                     "--seconds", "12", "--state-every", "0.25"});
    };
    auto ann = player("Ann");
    auto bob = player("Bob");
    auto playing = [](const nlohmann::json& s) { return s["gameState"] == "Play" && s["connected"] == true; };
    ASSERT_TRUE(ann->WaitForLine(playing, std::chrono::seconds(12))) << ann->errors();
    ASSERT_TRUE(bob->WaitForLine(playing, std::chrono::seconds(12))) << bob->errors();

    // A third player who only names herself stays at the room list, which comes to show both.
    GameProcess cat(TestFolder("Cat"), {"--headless", "--server", server, "--name", "Cat", "--seconds", "30",
                                        "--state-every", "0.25"});
    nlohmann::json c;
    ASSERT_TRUE(cat.WaitForLine(
        [&](const nlohmann::json& line) {
            if (line["rooms"].empty() || line["rooms"][0]["count"] != 2) return false;
            c = line;
            return true;
        },
        std::chrono::seconds(25)))
        << cat.errors();
    EXPECT_EQ(c["scene"], "titles");
    EXPECT_EQ(c["title"]["menu"], "Room");
    EXPECT_EQ(c["gameState"], "waiting");
    // The exit snapshot is taken before the goodbye to the service: still in the lobby.
    EXPECT_EQ(c["connection"], "joininglobby");
    EXPECT_EQ(c["rooms"][0]["id"], "Old Sycamore1");
    EXPECT_EQ(c["rooms"][0]["count"], 2);
    EXPECT_EQ(c["rooms"][1]["count"], 0);
    EXPECT_EQ(c["creature"], nullptr);
    EXPECT_EQ(c["title"]["roomChoices"][0], "Old Sycamore1_____2/16");

    ASSERT_EQ(ann->Wait(), 0);
    ASSERT_EQ(bob->Wait(), 0);
    const auto a = ann->Snapshot(), b = bob->Snapshot();
    EXPECT_EQ(a["scene"], "Old Sycamore");
    EXPECT_EQ(b["scene"], "Old Sycamore");
    EXPECT_NE(a["playerNumber"], b["playerNumber"]);
    EXPECT_EQ(a["server"], server);
}

// A room service that falls silent is noticed within seconds and said so in the message lines; the
// reconnect that follows is announced too, and so is a service that shuts down saying why.
TEST(GameHeadlessTest, ALostConnectionIsToldAndSoIsTheReconnect) {
    roomtest::RoomsProcess rooms({"--peer-timeout-ms", "60000"});
    ASSERT_NE(rooms.Port(), 0);
    GameProcess ann(TestFolder("lost-ann"), {"--headless", "--server", rooms.Address(), "--name", "Ann",
                                             "--room", "0", "--seconds", "60", "--state-every", "0.25"});
    auto said = [](const nlohmann::json& s, const std::string& text) {
        for (const auto& m : s["messages"])
            if (m == text) return true;
        return false;
    };
    const std::string lost = "connection lost \u2014 reconnecting";
    ASSERT_TRUE(ann.WaitForLine(
        [](const nlohmann::json& s) { return s["gameState"] == "Play" && s["connected"] == true; },
        std::chrono::seconds(20)))
        << ann.errors();

    ::kill(rooms.Pid(), SIGSTOP);  // silent: no goodbye, no answers
    const auto stopped = std::chrono::steady_clock::now();
    ASSERT_TRUE(
        ann.WaitForLine([&](const nlohmann::json& s) { return said(s, lost); }, std::chrono::seconds(20)));
    // Four seconds of silence, after the last answer to the once-a-second ping (13 to 19 s before).
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, std::chrono::seconds(7));

    ::kill(rooms.Pid(), SIGCONT);
    ASSERT_TRUE(ann.WaitForLine(
        [&](const nlohmann::json& s) { return said(s, "reconnected") && s["connected"] == true; },
        std::chrono::seconds(20)));

    rooms.Stop();  // an orderly shutdown tells its clients
    ASSERT_TRUE(ann.WaitForLine(
        [&](const nlohmann::json& s) {
            int count = 0;
            for (const auto& m : s["messages"])
                count += m == lost ? 1 : 0;
            return count == 2 && s["connected"] == false;
        },
        std::chrono::seconds(10)));
}

}  // namespace
