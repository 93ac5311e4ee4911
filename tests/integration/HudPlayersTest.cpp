// Players meeting through the heads-up display, through a real lumiwing-rooms: a chat line typed
// into the display reaches the room, an upvote and a wriggle pressed on the name buttons reach the
// other player, everyone chases the same leaf (a latecomer too), a taken leaf is stored for the next
// start, and a popped pickup pops for the room.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/core/Transform.h"
#include "game/items/LeafScript.h"
#include "game/items/PickUpScript.h"
#include "game/player/GoodyScript.h"
#include "tests/integration/GameProcess.h"
#include "tests/integration/PlayersHarness.h"
#include "tests/integration/RoomsProcess.h"

namespace {

using nlohmann::json;
using players::ForkedClient;
using players::HasMessage;
using players::RemoteNamed;

std::string Script(const std::string& name, const std::string& lines) {
    const std::filesystem::path folder = gametest::TestFolder("hud-scripts");
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / (name + ".txt");
    std::ofstream(path) << lines;
    return path.string();
}

class HudPlayersTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_NE(rooms_.Port(), 0) << rooms_.Log(); }
    roomtest::RoomsProcess rooms_{{"--peer-timeout-ms", "60000"}};
};

TEST_F(HudPlayersTest, AnnChatsThroughTheDisplayAndBobUpvotesAndWrigglesAtHerWithHerNameButtons) {
    // Ann types a line once Bob is there. Both runs share a seed, so both start at the same spawn
    // point: Bob has Ann close by and in view, and presses the buttons under her name.
    const std::string annScript = Script("ann",
                                         "0 wait gameState Play\n"
                                         "0 wait remotes.0.name Bob\n"
                                         "1.0 mouse at ChatButton\n"
                                         "1.1 mouse down 0\n"
                                         "1.2 mouse up 0\n"
                                         "1.5 text \"hello\\n\"\n");
    const std::string bobScript = Script("bob",
                                         "0 wait gameState Play\n"
                                         "0 wait remotes.0.name Ann\n"
                                         "0.5 mouse at Upvote:Ann\n"
                                         "0.6 mouse down 0\n"
                                         "0.7 mouse up 0\n"
                                         "1.5 mouse at Heart:Ann\n"
                                         "1.6 mouse down 0\n"
                                         "1.7 mouse up 0\n");
    gametest::GameProcess ann(
        gametest::TestFolder("hud-ann"),
        {"--headless", "--server", rooms_.Address(), "--name", "Ann", "--room", "0", "--seconds", "14",
         "--seed", "5", "--input", annScript, "--state-every", "0.5"});
    gametest::GameProcess bob(
        gametest::TestFolder("hud-bob"),
        {"--headless", "--server", rooms_.Address(), "--name", "Bob", "--room", "0", "--seconds", "12",
         "--seed", "5", "--input", bobScript, "--state-every", "0.5"});
    ASSERT_EQ(bob.Wait(), 0) << bob.errors();
    ASSERT_EQ(ann.Wait(), 0) << ann.errors();
    const json annEnd = ann.Snapshot(), bobEnd = bob.Snapshot();

    EXPECT_TRUE(HasMessage(annEnd, "Ann> hello")) << annEnd["messages"].dump();
    EXPECT_TRUE(HasMessage(bobEnd, "Ann> hello")) << bobEnd["messages"].dump();
    EXPECT_FALSE(annEnd["hud"]["chatOpen"].get<bool>());

    EXPECT_EQ(annEnd["upvotes"], 1);
    EXPECT_TRUE(HasMessage(annEnd, "Bob just upvoted you :)")) << annEnd["messages"].dump();
    EXPECT_TRUE(HasMessage(annEnd, "Bob gives you a cheeky wriggle")) << annEnd["messages"].dump();
    EXPECT_TRUE(HasMessage(bobEnd, "You upvoted Ann"));
    EXPECT_TRUE(HasMessage(bobEnd, "You gave Ann a cheeky wriggle"));
    // Ann's next broadcast carries her new count to Bob's copy of her.
    const json* annAtBob = RemoteNamed(bobEnd, "Ann");
    ASSERT_TRUE(annAtBob);
    EXPECT_EQ((*annAtBob)["upvotes"], 1);
}

// Ann takes the leaf that is falling towards her, and three seconds later stands in the first pickup.
void AnnChases(double playTime) {
    static bool tookLeaf = false;
    game::LeafScript* leaf = game::LeafScript::gLeaf;
    if (!tookLeaf && playTime > 3 && leaf) {
        tookLeaf = true;
        game::GoodyScript::gTrans->SetPosition(leaf->transform().position() + eng::Vector3(2, 0, 0));
    }
    if (playTime > 6 && playTime < 7 && !game::PickUpScript::gPickUps.empty())
        game::GoodyScript::gTrans->SetPosition(game::PickUpScript::gPickUps.front()->pStartPos);
}

json LeafRest(const json& snapshot) {
    return snapshot["leaf"].is_object() ? snapshot["leaf"]["rest"] : json();
}

void ExpectSameRest(const json& a, const json& b, const char* who) {
    ASSERT_TRUE(a.is_array() && b.is_array()) << who;
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(a[axis].get<double>(), b[axis].get<double>(), 0.01) << who << " axis " << axis;
}

bool SomeLine(const std::vector<json>& lines, const std::function<bool(const json&)>& pred) {
    for (const json& line : lines)
        if (pred(line)) return true;
    return false;
}

TEST_F(HudPlayersTest, EveryoneChasesOneLeafALatecomerAdoptsItAndAPoppedPickUpPopsForTheRoom) {
    const std::filesystem::path annData = players::Folder("leaf-ann-data");
    std::filesystem::remove_all(annData);
    ForkedClient ann(players::Folder("leaf-ann"), rooms_.Address(), "Ann", 22, AnnChases, {}, annData);
    ForkedClient bob(players::Folder("leaf-bob"), rooms_.Address(), "Bob", 20);
    // Cara comes once Ann has taken the leaf and moved it on, with time to ask and be answered
    // however slowly her start goes; Ann and Bob stay until after she has left.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(12);
    while (std::chrono::steady_clock::now() < limit &&
           !SomeLine(ann.Lines(), [](const json& s) { return s["leaves"] == 1; }))
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ForkedClient cara(players::Folder("leaf-cara"), rooms_.Address(), "Cara", 10);
    cara.Wait();
    bob.Wait();
    ann.Wait();
    const std::vector<json> annLines = ann.Lines(), bobLines = bob.Lines(), caraLines = cara.Lines();
    ASSERT_FALSE(annLines.empty() || bobLines.empty() || caraLines.empty());
    const json &annEnd = annLines.back(), &bobEnd = bobLines.back(), &caraEnd = caraLines.back();

    EXPECT_EQ(annEnd["leaves"], 1);
    EXPECT_TRUE(HasMessage(annEnd, "You got the leaf"));
    EXPECT_TRUE(HasMessage(bobEnd, "Ann got the leaf")) << bobEnd["messages"].dump();
    // One leaf for the room, wherever Ann's taking sent it, and Ann its placer for all.
    ExpectSameRest(LeafRest(bobEnd), LeafRest(annEnd), "Bob");
    ExpectSameRest(LeafRest(caraEnd), LeafRest(annEnd), "Cara");
    EXPECT_EQ(bobEnd["leaf"]["placer"], annEnd["playerNumber"]);
    EXPECT_EQ(caraEnd["leaf"]["placer"], annEnd["playerNumber"]);

    const auto firstPopped = [](const json& s) {
        return !s["pickups"].empty() && s["pickups"][0]["active"] == false;
    };
    EXPECT_TRUE(SomeLine(annLines, firstPopped));
    EXPECT_TRUE(SomeLine(bobLines, firstPopped));
    EXPECT_EQ(bobEnd["pickups"].size(), annEnd["pickups"].size());

    // Ann's next start knows her leaf from the first screen on.
    ForkedClient again(players::Folder("leaf-ann-again"), rooms_.Address(), "Ann", 3, {}, {}, annData);
    again.Wait();
    const std::vector<json> nextLines = again.Lines();
    ASSERT_FALSE(nextLines.empty());
    EXPECT_EQ(nextLines.front()["leaves"], 1);
}

}  // namespace
