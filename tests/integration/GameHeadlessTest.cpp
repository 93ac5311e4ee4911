// Whole runs of the game without a window, driven through the title screen by --name/--room: one
// player on the embedded room service, and three players on a lumiwing-rooms process.
#include <gtest/gtest.h>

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

    // A third player who only names herself stays at the room list, which shows both within 4 s.
    GameProcess cat(TestFolder("Cat"), {"--headless", "--server", server, "--name", "Cat", "--seconds", "4",
                                        "--state-every", "1"});
    ASSERT_EQ(cat.Wait(), 0) << cat.errors();
    const auto lines = cat.Lines();
    ASSERT_GE(lines.size(), 2u);
    const auto& c = lines.back();
    EXPECT_EQ(c["scene"], "titles");
    EXPECT_EQ(c["title"]["menu"], "Room");
    EXPECT_EQ(c["gameState"], "waiting");
    // The exit snapshot is taken before the goodbye to the service: still in the lobby.
    EXPECT_EQ(c["connection"], "joininglobby");
    EXPECT_EQ(c["rooms"][0]["id"], "Old Sycamore1");
    EXPECT_EQ(c["rooms"][0]["count"], 2);
    EXPECT_EQ(c["rooms"][1]["count"], 0);
    EXPECT_EQ(c["creature"], nullptr);

    ASSERT_EQ(ann->Wait(), 0);
    ASSERT_EQ(bob->Wait(), 0);
    const auto a = ann->Snapshot(), b = bob->Snapshot();
    EXPECT_EQ(a["scene"], "Old Sycamore");
    EXPECT_EQ(b["scene"], "Old Sycamore");
    EXPECT_NE(a["playerNumber"], b["playerNumber"]);
    EXPECT_EQ(a["server"], server);
}

}  // namespace
