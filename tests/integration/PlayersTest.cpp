// Players seeing each other through a real lumiwing-rooms: a newcomer is listed after its first
// broadcast and sends its full state when asked, a leave is announced, a player who goes quiet is
// dropped, a jump is not smoothed over, and a change of kind re-makes the remote creature.
#include <gtest/gtest.h>

#include <csignal>
#include <thread>

#include "engine/core/Resources.h"
#include "engine/render/Texture2D.h"
#include "game/net/EventPayload.h"
#include "game/net/MUSScript.h"
#include "game/player/PlayerSnapshot.h"
#include "game/remote/BaddyScript.h"
#include "tests/integration/GameProcess.h"
#include "tests/integration/PlayersHarness.h"
#include "tests/integration/RoomsProcess.h"

namespace {

using nlohmann::json;
using players::ForkedClient;
using players::HasMessage;
using players::RemoteNamed;

// A local pupa that only sits there, and the remote one that shows it.
class SittingPupaScript : public game::GoodyScript {
  public:
    void Start() override { game::GameScript::gModus = "pupa"; }
};

class RemotePupaScript : public game::BaddyScript {
  public:
    void InitBaddy(const eng::net::Hashtable& nData, bool) override {
        pID = game::payload::Int32(nData, "id");
        pName = game::payload::Text(nData, "name");
        pType = game::payload::Text(nData, "type");
        pPos = pTarPos = game::payload::Vector(nData, "pos");
        pTrans->SetPosition(pPos);
        game::MUSScript::GetInfo(pID);
    }
    void Move() override { Interpolate(false); }
};

void RegisterPupae() {
    eng::Resources::RegisterPrefab("Prefabs/PupaPrefab", [](eng::World& w) {
        eng::GameObject* pupa = w.CreateObject("Pupa");
        pupa->AddComponent<SittingPupaScript>();
        return pupa;
    });
    eng::Resources::RegisterPrefab("Prefabs/BaddyPupaPrefab", [](eng::World& w) {
        eng::GameObject* pupa = w.CreateObject("BaddyPupa");
        pupa->AddComponent<RemotePupaScript>();
        return pupa;
    });
}

std::string UnpaintedWingHash() {
    eng::Texture2D blank(256, 256);
    std::fill(blank.pixels32().begin(), blank.pixels32().end(), eng::Color32(255, 255, 255, 255));
    return game::PlayerSnapshot::WingHash(blank);
}

class PlayersTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_NE(rooms_.Port(), 0) << rooms_.Log(); }
    // The peer time-out is long so that a frozen client is not dropped by the service during a test.
    roomtest::RoomsProcess rooms_{{"--peer-timeout-ms", "60000"}};
};

TEST_F(PlayersTest, ANewcomerIsListedSendsItsStateWhenAskedAndItsLeaveIsAnnounced) {
    gametest::GameProcess ann(gametest::TestFolder("ann"),
                              {"--headless", "--server", rooms_.Address(), "--name", "Ann", "--room", "0",
                               "--seconds", "12", "--state-every", "0.5"});
    gametest::GameProcess bob(
        gametest::TestFolder("bob"),
        {"--headless", "--server", rooms_.Address(), "--name", "Bob", "--room", "0", "--seconds", "6"});
    ASSERT_EQ(bob.Wait(), 0) << bob.errors();
    ASSERT_EQ(ann.Wait(), 0) << ann.errors();
    const json bobEnd = bob.Snapshot();
    ASSERT_TRUE(RemoteNamed(bobEnd, "Ann")) << bobEnd.dump();

    bool listed = false, answered = false;
    for (const json& line : ann.Lines()) {
        const json* remote = RemoteNamed(line, "Bob");
        if (!remote) continue;
        listed = true;
        EXPECT_EQ((*remote)["id"], bobEnd["playerNumber"]);
        // Until Bob's first broadcast with his kind arrives his kind is not known yet.
        if ((*remote)["kind"] != "") {
            EXPECT_EQ((*remote)["kind"], "butterfly");
        }
        // Only the answer to the newcomer's question carries the age and the wing picture.
        if ((*remote)["age"] == bobEnd["age"] && (*remote)["wingHash"] != UnpaintedWingHash())
            answered = true;
    }
    EXPECT_TRUE(listed);
    EXPECT_TRUE(answered);
    const json annEnd = ann.Snapshot();
    EXPECT_TRUE(HasMessage(annEnd, "Bob has joined "));
    EXPECT_TRUE(HasMessage(annEnd, "Bob exits"));
    EXPECT_TRUE(annEnd["remotes"].empty()) << annEnd.dump();
}

// When Bob falls quiet is read from Ann's own snapshots (each remote's "silence"), so the two
// programs' clocks need not agree.
TEST_F(PlayersTest, APlayerWhoGoesQuietIsDroppedAfterAboutFiveSecondsWithoutAnExitLine) {
    ForkedClient ann(players::Folder("quiet-ann"), rooms_.Address(), "Ann", 20);
    // Bob's client hangs once it has seen Ann for a second: no broadcast, no goodbye.
    ForkedClient bob(players::Folder("quiet-bob"), rooms_.Address(), "Bob", 40,
                     [sawAnnAt = -1.0](double playTime) mutable {
                         if (game::BaddyScript::gBaddies.empty()) return;
                         if (sawAnnAt < 0) sawAnnAt = playTime;
                         if (playTime > sawAnnAt + 1) std::this_thread::sleep_for(std::chrono::hours(1));
                     });
    ann.Wait();
    bob.Kill();
    bool listedLate = false, droppedAfter = false;
    for (const json& line : ann.Lines()) {
        const json* remote = RemoteNamed(line, "Bob");
        if (remote) {
            const double silence = (*remote)["silence"];
            EXPECT_LT(silence, 5.5) << "still listed at " << line["time"];
            if (silence > 3.5) listedLate = true;
        } else if (listedLate) {
            droppedAfter = true;
        }
        EXPECT_FALSE(HasMessage(line, "Bob exits"));
    }
    EXPECT_TRUE(listedLate);
    EXPECT_TRUE(droppedAfter);
}

TEST_F(PlayersTest, AJumpMovesTheRemoteAtOnceWithoutASlide) {
    ForkedClient ann(players::Folder("tele-ann"), rooms_.Address(), "Ann", 14);
    // Bob jumps once he has seen Ann for a second, so she sees him before and after.
    ForkedClient bob(players::Folder("tele-bob"), rooms_.Address(), "Bob", 12,
                     [jumped = false, sawAnnAt = -1.0](double playTime) mutable {
                         if (jumped || game::BaddyScript::gBaddies.empty()) return;
                         if (sawAnnAt < 0) sawAnnAt = playTime;
                         if (playTime < sawAnnAt + 1) return;
                         jumped = true;
                         eng::Transform& me = *game::GoodyScript::gTrans;
                         me.SetPosition(me.position() + eng::Vector3(0, 0, 200));
                         game::MUSScript::SendTeleport(me.position(), me.rotation());
                     });
    ann.Wait();
    bob.Wait();
    std::vector<double> zs;
    for (const json& line : ann.Lines())
        if (const json* remote = RemoteNamed(line, "Bob")) zs.push_back((*remote)["position"][2]);
    ASSERT_FALSE(zs.empty());
    // Between two snapshots the remote either stays put or has jumped the whole way: a slide would
    // show steps of a part of the distance. (The jump may take Bob over the edge of the world tile,
    // which wraps him round; that is a jump too.)
    int jumps = 0;
    for (std::size_t i = 1; i < zs.size(); ++i) {
        const double step = std::abs(zs[i] - zs[i - 1]);
        EXPECT_TRUE(step < 2 || step > 150) << "caught sliding from z " << zs[i - 1] << " to " << zs[i];
        jumps += step > 150 ? 1 : 0;
    }
    EXPECT_GE(jumps, 1);
}

TEST_F(PlayersTest, AChangeOfKindRemakesTheRemoteCreature) {
    ForkedClient ann(players::Folder("kind-ann"), rooms_.Address(), "Ann", 16, {}, RegisterPupae);
    // Bob becomes a pupa once he has seen Ann for two seconds, so she has seen his butterfly.
    ForkedClient bob(
        players::Folder("kind-bob"), rooms_.Address(), "Bob", 14,
        [sawAnnAt = -1.0](double playTime) mutable {
            if (game::BaddyScript::gBaddies.empty()) return;
            if (sawAnnAt < 0) sawAnnAt = playTime;
            if (playTime > sawAnnAt + 2) game::GoodyScript::ChangeModus("pupa");
        },
        RegisterPupae);
    ann.Wait();
    bob.Wait();
    std::vector<std::string> kinds;
    json id;
    for (const json& line : ann.Lines()) {
        const json* remote = RemoteNamed(line, "Bob");
        if (!remote) continue;
        if (id.is_null()) id = (*remote)["id"];
        EXPECT_EQ((*remote)["id"], id);
        // A snapshot taken between the remote's first update and the one naming its kind shows no kind yet.
        if ((*remote)["kind"] == "") continue;
        if (kinds.empty() || kinds.back() != (*remote)["kind"]) kinds.push_back((*remote)["kind"]);
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"butterfly", "pupa"}));
    const std::vector<json> annLines = ann.Lines();
    ASSERT_FALSE(annLines.empty());
    const json& annEnd = annLines.back();
    int welcomes = 0;
    for (const auto& line : annEnd["messages"])
        welcomes += line == "Bob has joined " ? 1 : 0;
    EXPECT_EQ(welcomes, 1) << annEnd.dump();
}

}  // namespace
