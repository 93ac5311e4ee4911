// The shared brains: who is elected keeper, what a ping carries and how a received one overwrites
// a brain, and the numbering that must agree between clients.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "game/hazards/TheBrain.h"
#include "game/hazards/WayPoint.h"
#include "tests/game/player/PlayersFixture.h"

namespace {

using eng::net::Hashtable;
using eng::Vector3;
using game::BaddyScript;
using game::GameScript;
using game::MUSScript;
using game::TheBrain;
using game::WayPoint;

// Stands for the stamp of a player whose real one has not arrived. The election ranks it above
// known stamps.
constexpr std::int32_t kNoAge = BaddyScript::kNoAge;

class TheBrainTest : public PlayersTest {
  protected:
    // The brain gets its number in the next world frame, so a test must run one before it reads or
    // matches pBrainID.
    TheBrain* Brain() { return world().CreateObject("Frog")->AddComponent<TheBrain>(); }
    WayPoint* Node(const Vector3& at) {
        eng::GameObject* object = world().CreateObject("Node");
        object->transform().SetPosition(at);
        return object->AddComponent<WayPoint>();
    }
    // The value called age is a stamp compared with GameScript::gTime: the greater it is, the
    // newer the player.
    BaddyScript* Remote(std::int32_t id, std::int32_t age) {
        BaddyScript* baddy = Arrive(id, "Player " + std::to_string(id));
        baddy->pTime = age;
        return baddy;
    }
};

TEST_F(TheBrainTest, KeeperIsTheNewestPlayer) {
    struct Stamp {
        std::int32_t id, age;
    };
    struct Case {
        const char* what;
        std::int32_t localAge;
        std::vector<Stamp> remotes;
        std::int32_t keeper;
    } cases[] = {
        {"alone", 100, {}, kMe},
        {"a newer remote", 100, {{kBob, 90}, {kCara, 120}}, kCara},
        {"the local player is newest", 130, {{kBob, 90}, {kCara, 120}}, kMe},
        // Equal stamps: the greater player number, whatever the order of the list, so that every
        // client names the same keeper.
        {"two remotes with the same newest stamp", 100, {{kCara, 120}, {kBob, 120}}, kCara},
        {"the local stamp equals the newest", 120, {{kBob, 120}, {kCara, 110}}, kBob},
        {"a stamp not arrived yet counts as newest", 100, {{kBob, 120}, {4, kNoAge}, {kCara, kNoAge}}, 4},
    };
    // In the last case Cara and player 4 both lack a stamp, so both outrank Bob's 120, and the
    // greater number, 4, wins. In the case before it, kMe and kBob tie at 120 and Bob's number is
    // the greater.
    for (const Case& c : cases) {
        // The remotes of the previous case are dropped, and a frame runs, before the next list
        // arrives. Otherwise an older case's newest player could win again.
        BaddyScript::ResetBaddies();
        world().Frame();
        GameScript::gTime = c.localAge;
        for (const Stamp& r : c.remotes)
            Remote(r.id, r.age);
        // The election is called directly, since this test has no brain whose timer would hold
        // one.
        TheBrain::GetBrain();
        EXPECT_EQ(TheBrain::gBrainKeeper, c.keeper) << c.what;
    }
}

TEST_F(TheBrainTest, BrainsElectAtOnceAndEveryTwoSecondsAndAreNumberedInStartOrder) {
    GameScript::gTime = 100;
    // No player has this number, so finding kMe after one frame proves that an election took
    // place.
    TheBrain::gBrainKeeper = -5;
    TheBrain* first = Brain();
    TheBrain* second = Brain();
    EXPECT_EQ(first->pBrainID, -1) << "not started yet";
    world().Frame();
    EXPECT_EQ(first->pBrainID, 1);
    EXPECT_EQ(second->pBrainID, 2);
    EXPECT_EQ(TheBrain::gBrains, (std::vector<TheBrain*>{first, second}));
    EXPECT_EQ(TheBrain::gBrainKeeper, kMe);
    EXPECT_TRUE(TheBrain::IsKeeper());

    Remote(kBob, 150);
    Frames(5);  // 0.5 s
    EXPECT_EQ(TheBrain::gBrainKeeper, kMe) << "the next election is 2 s after the first";
    // Together with the five above these are 21 frames of 0.1 s, or 2.1 s, just past the
    // two-second interval.
    Frames(16);
    EXPECT_EQ(TheBrain::gBrainKeeper, kBob);
    EXPECT_FALSE(TheBrain::IsKeeper());

    world().Destroy(&second->gameObject());
    // The list is read after a frame, which lets the destroyed brain leave it.
    world().Frame();
    EXPECT_EQ(TheBrain::gBrains, (std::vector<TheBrain*>{first})) << "a brain that goes leaves the list";
    GameScript::gThis = nullptr;
    // The first brain is still listed at this point, so the reset has something to clear, and it
    // must do so while gThis is null.
    TheBrain::ResetBrains();
    EXPECT_TRUE(TheBrain::gBrains.empty());
}

TEST_F(TheBrainTest, PingCarriesOnlyWhatIsSetAndFeedsAnotherBrainTheSame) {
    MakeLocalButterfly();
    BaddyScript* bob = Remote(kBob, 1);
    TheBrain* keeper = Brain();
    TheBrain* copy = Brain();
    WayPoint* node = Node({1, 2, 3});
    world().Frame();

    // Two started brains normally have different numbers. Giving both 7 lets one event reach them
    // together, so the copy can be compared with what the keeper sent.
    keeper->pBrainID = copy->pBrainID = 7;
    keeper->pDecidedAt = 12345;  // travels only with a destination
    Hashtable bare = keeper->PingPayload();
    // The single entry is the brain's number. Destination, target, position, rotation and action
    // are still at their defaults and are left out, and so is the decision time set above.
    EXPECT_EQ(bare.Count(), 1u);
    EXPECT_EQ(*bare.Find("bid"), eng::net::Value("7"));

    keeper->pDestination = node;
    keeper->pTarget = &bob->transform();
    keeper->pTargetID = kBob;
    keeper->pPos = {1.5f, -2, 3};
    keeper->pRot = {0, 90, 0};
    keeper->pAction = 2;
    const Hashtable full = keeper->PingPayload();
    EXPECT_EQ(*full.Find("bwp"), eng::net::Value(std::to_string(node->pID)));
    EXPECT_EQ(*full.Find("btar"), eng::net::Value("2"));
    // Positions and angles travel as text with two decimals, so finer parts are lost. The values
    // chosen here survive the trip, which is why the copy can be compared exactly below.
    EXPECT_EQ(*full.Find("bposx"), eng::net::Value("1.50"));
    EXPECT_EQ(*full.Find("broty"), eng::net::Value("90.00"));
    EXPECT_EQ(*full.Find("a"), eng::net::Value("2"));
    EXPECT_EQ(*full.Find("bt"), eng::net::Value("12345"));
    EXPECT_EQ(full.Find("brotw"), nullptr) << "the brain's rotation is a three-part vector";

    // The payload goes in through the handler for game events, with Bob as sender, so the route
    // from event to brain is tested as well.
    MUSScript::HandleGameEvent(MUSScript::BRAIN, kBob, full);
    EXPECT_EQ(copy->pDestination, node);
    EXPECT_EQ(copy->pTarget.Get(), &bob->transform());
    EXPECT_EQ(copy->pTargetID, kBob);
    EXPECT_EQ(copy->pPos, Vector3(1.5f, -2, 3));
    EXPECT_EQ(copy->pRot, Vector3(0, 90, 0));
    EXPECT_EQ(copy->pAction, 2);
    EXPECT_EQ(copy->pDecidedAt, 12345);
    EXPECT_EQ(keeper->pAction, 2) << "the keeper's own ping fed the keeper too: the same values";
}

TEST_F(TheBrainTest, FeedingFollowsItsFourRules) {
    MakeLocalButterfly();
    BaddyScript* bob = Remote(kBob, 1);
    WayPoint* node = Node({});
    TheBrain* brain = Brain();
    // Brain and node need this frame to start. The payloads name them by number, so the numbers
    // must exist before they are written out, and the second node below gets a frame for the same
    // reason.
    world().Frame();
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> payload;
        WayPoint* destination;
        eng::Transform* target;
        std::int32_t targetID;
        Vector3 pos;
        int action;
    };
    WayPoint* other = Node({5, 0, 0});
    world().Frame();
    const std::string nodeID = std::to_string(node->pID), otherID = std::to_string(other->pID);
    eng::Transform* me = game::GoodyScript::gTrans;
    eng::Transform* bobs = &bob->transform();
    // The rows run in order on one brain that is not reset, and each expects what the row before
    // left behind. Row three, for example, keeps the destination and target set by row two, so
    // rows cannot be moved or removed alone.
    const Case cases[] = {
        {"everything", {{"bwp", nodeID}, {"btar", "2"}, {"bposx", "1"}, {"bposy", "2"}, {"bposz", "3"},
          {"brotx", "0"}, {"broty", "0"}, {"brotz", "0"}, {"a", "1"}}, node, bobs, kBob, {1, 2, 3}, 1},
        {"no action keeps the action; no position clears it", {{"bwp", otherID}, {"btar", "1"}}, other, me, kMe, {}, 1},
        {"an unknown node keeps the destination; an unknown player keeps the target but not the number",
         {{"bwp", "999"}, {"btar", "42"}, {"a", "2"}}, other, me, 42, {}, 2},
        {"nothing but the number clears destination and target", {}, nullptr, nullptr, 42, {}, 2},
        {"a malformed number stops the feeding where it is", {{"bwp", nodeID}, {"btar", "two"}, {"a", "1"}},
         node, nullptr, 42, {}, 2},
    };
    // Row four clears destination and target but leaves the number 42 and action 2. In row five
    // the node is applied, then "two" fails to parse and the feeding stops, so the target stays
    // null and the action stays 2 although the payload says 1.
    for (const Case& c : cases) {
        Hashtable data;
        // The number is added to each payload because a brain takes a ping only when it matches
        // its own.
        data.Set("bid", std::to_string(brain->pBrainID));
        for (const auto& [key, value] : c.payload)
            data.Set(key, value);
        MUSScript::HandleGameEvent(MUSScript::BRAIN, kBob, data);
        EXPECT_EQ(brain->pDestination, c.destination) << c.what;
        EXPECT_EQ(brain->pTarget.Get(), c.target) << c.what;
        EXPECT_EQ(brain->pTargetID, c.targetID) << c.what;
        EXPECT_EQ(brain->pPos, c.pos) << c.what;
        EXPECT_EQ(brain->pAction, c.action) << c.what;
    }

    // Another brain's number changes nothing here.
    Hashtable elsewhere;
    // A payload with nothing but a number clears the destination of the brain it names, as row
    // four showed. The node surviving here therefore proves that this ping was ignored.
    elsewhere.Set("bid", std::to_string(brain->pBrainID + 1));
    MUSScript::HandleGameEvent(MUSScript::BRAIN, kBob, elsewhere);
    EXPECT_EQ(brain->pDestination, node);
}

TEST_F(TheBrainTest, ATargetThatLeavesReadsAsNone) {
    BaddyScript* bob = Remote(kBob, 1);
    TheBrain* brain = Brain();
    world().Frame();
    brain->pTarget = &bob->transform();
    // The brain is not told about the departure. Its reference to the target reads null once the
    // object is destroyed, and the ping then leaves out the target's key.
    world().Destroy(&bob->gameObject());
    world().Frame();
    EXPECT_EQ(brain->pTarget.Get(), nullptr);
    EXPECT_EQ(brain->PingPayload().Find("btar"), nullptr);
}

}  // namespace
