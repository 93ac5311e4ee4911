// The frog on a three-node graph A - B - C: whom the keeper hunts, how it hops and turns, and how a
// copy on another client follows its brain, down to the tongue that kills the local creature.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/physics/SphereCollider.h"
#include "game/hazards/FrogScript.h"
#include "game/hazards/TheBrain.h"
#include "game/hazards/WayPoint.h"
#include "game/hud/GUIScript.h"
#include "tests/game/player/PlayersFixture.h"

namespace {

using eng::Vector3;
using game::BaddyScript;
using game::FrogScript;
using game::GameScript;
using game::GoodyScript;
using game::MUSScript;
using game::TheBrain;
using game::WayPoint;

// Every test starts with the frog on A, in a row of nodes 40 units apart. Tests steer it through
// the creatures' positions, the timers and, when another client keeps the brains, through Feed.
class FrogScriptTest : public PlayersTest {
  protected:
    void SetUp() override {
        PlayersTest::SetUp();
        eng::Time::SetFixedFrameTime(1.0f / 30);
        // The keeper is settled by comparing this time with a remote creature's age: with Bob at
        // 50 this client keeps the brains, with Bob at 200 he does.
        GameScript::gTime = 100;
        eng::GameObject* sea = world().CreateObject("Sea");
        sea->transform().SetPosition({0, 55, 0});
        const Vector3 at[] = {{0, 55, 0}, {40, 55, 0}, {80, 55, 0}};
        for (const Vector3& p : at) {
            eng::GameObject* object = world().CreateObject("Node");
            object->transform().SetPosition(p);
            nodes.push_back(object->AddComponent<WayPoint>());
        }
        // The links can be set only once all the nodes exist. A and C are not linked, so any way
        // between them leads over B.
        nodes[0]->pAllowed = {nodes[1]};
        nodes[1]->pAllowed = {nodes[0], nodes[2]};
        nodes[2]->pAllowed = {nodes[1]};
        eng::GameObject* object = world().CreateObject("Frog");
        object->transform().SetPosition({0, 55, 0});
        object->AddComponent<eng::SphereCollider>();
        brain = object->AddComponent<TheBrain>();
        frog = object->AddComponent<FrogScript>();
    }

    GoodyScript* Local(const Vector3& at) {
        GoodyScript* goody = MakeLocalButterfly();
        goody->transform().SetPosition(at);
        return goody;
    }
    BaddyScript* Remote(std::int32_t id, const Vector3& at, std::int32_t age) {
        BaddyScript* baddy = Arrive(id, "Player", at);
        baddy->pTime = age;
        return baddy;
    }
    // Delivers a brain message as if Bob had sent it, addressed by this frog's brain id. Values
    // travel as text, and a key that is not given is simply absent, which is how a test sends a
    // brain without a target.
    void Feed(const std::vector<std::pair<std::string, std::string>>& keys) {
        eng::net::Hashtable data;
        data.Set("bid", std::to_string(brain->pBrainID));
        for (const auto& [key, value] : keys)
            data.Set(key, value);
        MUSScript::HandleGameEvent(MUSScript::BRAIN, kBob, data);
    }
    // Messages name a node by its pID, which need not equal its index in `nodes`.
    std::string ID(int node) const { return std::to_string(nodes[static_cast<std::size_t>(node)]->pID); }
    // Frames until the frog stands at node i (false after `limit` frames).
    bool RunUntilAt(int i, int limit = 300) {
        for (int n = 0; n < limit; ++n) {
            world().Frame();
            // Both have to match: a frog passing through B on its way to C is located at B but
            // already has C as its destination, and does not count as standing there.
            if (frog->pLocation == nodes[static_cast<std::size_t>(i)] && frog->pDestination == frog->pLocation)
                return true;
        }
        return false;
    }

    std::vector<WayPoint*> nodes;
    TheBrain* brain = nullptr;
    FrogScript* frog = nullptr;
};

TEST_F(FrogScriptTest, KeeperHuntsTheNearestLivingCreature) {
    GoodyScript* me = Local({70, 60, 0});
    BaddyScript* bob = Remote(kBob, {90, 60, 0}, 50);
    world().Frame();
    struct Case {
        const char* what;
        Vector3 mine, bobs;
        float myDeath, bobsDeath;
        eng::Transform* want;
        std::int32_t wantID;
    } cases[] = {
        {"the local creature is nearer", {20, 60, 0}, {90, 60, 0}, 0, 0, &me->transform(), kMe},
        {"the remote one is nearer", {90, 60, 0}, {20, 60, 0}, 0, 0, &bob->transform(), kBob},
        {"the nearer one is dead", {90, 60, 0}, {20, 60, 0}, 0, 3, &me->transform(), kMe},
        {"equally near: the local creature", {0, 60, 20}, {0, 60, -20}, 0, 0, &me->transform(), kMe},
        {"nobody alive: the last target stays", {0, 60, 20}, {0, 60, -20}, 3, 3, &me->transform(), kMe},
    };
    // The cases run in order on one frog, and the last depends on the one before it: the local
    // creature stays the target because the tie has just chosen it. The tie holds anywhere on the
    // nodes' line, since both creatures are 20 to either side of it.
    for (const Case& c : cases) {
        me->transform().SetPosition(c.mine);
        bob->transform().SetPosition(c.bobs);
        bob->pTarPos = c.bobs;
        GoodyScript::gDead = c.myDeath;
        bob->pDead = c.bobsDeath;
        // Running the timer out forces a new choice in the next frame; otherwise the frog could
        // keep its old target for many seconds.
        frog->pInterestTimer = 0;
        world().Frame();
        EXPECT_EQ(frog->pTarget.Get(), c.want) << c.what;
        EXPECT_EQ(brain->pTarget.Get(), c.want) << c.what;
        EXPECT_EQ(brain->pTargetID, c.wantID) << c.what;
        // The timer is drawn anew with every choice, even when nobody is alive.
        EXPECT_GE(frog->pInterestTimer, 4.9f) << c.what;
        EXPECT_LE(frog->pInterestTimer, 25.0f) << c.what;
    }
}

TEST_F(FrogScriptTest, WithNobodyEverFoundTheFrogHuntsItselfAndStays) {
    world().Frame();
    // The frog falls back on its own transform, but the brain's target stays empty. Hunting
    // itself, it is already as near as it can get, so two seconds bring no hop.
    EXPECT_EQ(frog->pTarget.Get(), &frog->transform());
    EXPECT_FALSE(brain->pTarget);
    Frames(60);
    EXPECT_EQ(frog->pLocation, nodes[0]);
    EXPECT_EQ(frog->pDestination, nodes[0]);
    EXPECT_EQ(frog->transform().position(), Vector3(0, 55, 0)) << "at the sea's height";
}

TEST_F(FrogScriptTest, KeeperTurnsOnTheSpotThenHopsNodeByNodeInAnArc) {
    // The target is 5 units beyond C, so each hop along the row brings the frog nearer and it has
    // to go over B.
    Local({85, 60, 0});
    world().Frame();
    ASSERT_EQ(brain->pDestination, nodes[1]);
    EXPECT_EQ(frog->pDestination, nodes[1]);
    // Facing 90 degrees away from its way: it turns without moving until within 20 degrees.
    frog->pAspect = Vector3(0, 0, 1);
    frog->pTargetAspect = Vector3(1, 0, 0);
    float highest = 0;
    int framesTurning = 0;
    // The hop leads along x from 0, so x stays exactly 0 for as long as the frog only turns. The
    // limit ends the loop if it never sets off.
    while (frog->pPos.x == 0 && framesTurning < 100) {
        world().Frame();
        ++framesTurning;
    }
    EXPECT_GT(framesTurning, 3);
    EXPECT_LT(Vector3::Angle(frog->pAspect, Vector3(1, 0, 0)), 20.0f);
    for (int n = 0; n < 300 && frog->pLocation != nodes[1]; ++n) {
        world().Frame();
        highest = std::max(highest, frog->transform().position().y);
    }
    // A hop of 40 peaks 20 above the sea, at 75. The tolerance is there because the height is
    // sampled once a frame and may miss the very top.
    EXPECT_NEAR(highest, 55 + 0.5f * 40, 1.5f) << "the arc is half as high as the hop is long";
    // The next hop is chosen on landing: the frog is located at B and the brain already names C.
    EXPECT_EQ(brain->pDestination, nodes[2]);
    ASSERT_TRUE(RunUntilAt(2));
    EXPECT_TRUE(frog->pFollowTarget);
    EXPECT_NEAR(frog->transform().position().x, 80, 0.01f) << "it stands on the node";
}

TEST_F(FrogScriptTest, ATargetOutOfReachOfEveryNodeMakesRandomHops) {
    // 500 units off to the side, far from all three nodes.
    Local({80, 60, 500});
    std::vector<WayPoint*> went;
    for (int n = 0; n < 600; ++n) {
        WayPoint* before = frog->pDestination;
        world().Frame();
        // A changed destination marks a new hop, so `went` lists the nodes in the order they were
        // chosen.
        if (frog->pDestination != before) went.push_back(frog->pDestination);
    }
    ASSERT_GT(went.size(), 3u);
    // Starts at 1 because each hop is checked against the links of the node before it.
    for (std::size_t i = 1; i < went.size(); ++i) {
        const auto& links = went[i - 1]->pAllowed;
        EXPECT_NE(std::find(links.begin(), links.end(), went[i]), links.end()) << "only linked hops";
    }
}

TEST_F(FrogScriptTest, AFrogHoppingStraightBackTurnsRoundAndGoes) {
    nodes[1]->pAllowed = {nodes[0]};  // A and B only: every random hop reverses the last
    nodes[1]->transform().SetPosition({37.3f, 55, 21.7f});  // off the axes, where rounding bites
    Local({80, 60, 500});
    int hops = 0;
    for (int n = 0; n < 900; ++n) {
        WayPoint* before = frog->pDestination;
        world().Frame();
        hops += frog->pDestination != before;
    }
    // Each hop needs a half turn, where the old and new directions are opposite but for rounding.
    // A frog stuck in that turn would never reach ten hops in these 30 seconds.
    EXPECT_GE(hops, 10);
}

TEST_F(FrogScriptTest, ACopyFollowsItsBrainAndItsTongueKillsOnlyTheLocalCreature) {
    GoodyScript* me = Local({85, 60, 0});
    BaddyScript* bob = Remote(kBob, {-100, 60, 0}, 200);  // newer: Bob keeps the brains
    world().Frame();
    ASSERT_FALSE(TheBrain::IsKeeper());
    Frames(10);
    EXPECT_EQ(frog->pDestination, nodes[0]) << "no destination from the brain yet: it waits";

    // No target in the brain: this copy hunts itself and would stand where it is, but the
    // keeper's frog went on, so it follows.
    Feed({{"bwp", ID(1)}});
    ASSERT_TRUE(RunUntilAt(1));
    // Now the message names a target too, and the copy takes it over from the brain instead of
    // choosing one itself.
    Feed({{"bwp", ID(2)}, {"btar", std::to_string(kMe)}});
    ASSERT_TRUE(RunUntilAt(2));
    EXPECT_EQ(frog->pTarget.Get(), &me->transform());

    // A croak, then a tongue shot at the remote creature: nobody is hurt on this client.
    Feed({{"bwp", ID(2)}, {"btar", std::to_string(kBob)}, {"a", "2"}});
    // Bob is put where the local creature stands, so the two shots differ only in the target the
    // brain names.
    bob->transform().SetPosition({85, 60, 0});
    bob->pTarPos = {85, 60, 0};
    world().Frame();
    EXPECT_EQ(frog->LastAction(), 2);
    EXPECT_EQ(brain->pAction, 0) << "a copy clears the action it replayed";
    Feed({{"bwp", ID(2)}, {"btar", std::to_string(kBob)}, {"a", "1"}});
    // Half a second, enough for the shot to run its course, so a death would have shown by now.
    Frames(15);
    EXPECT_EQ(frog->LastAction(), 1);
    EXPECT_EQ(GoodyScript::gDead, 0);
    EXPECT_TRUE(game::GUIScript::gDeathReason.empty());

    // The same shot at the local creature kills it, and the frog holds it out of sight.
    bob->transform().SetPosition({-100, 60, 0});
    bob->pTarPos = {-100, 60, 0};
    Feed({{"bwp", ID(2)}, {"btar", std::to_string(kMe)}, {"a", "1"}});
    world().Frame();
    // The shot has begun after one frame; the death is looked for only after the following 15.
    EXPECT_GT(frog->pEatTimer, 0);
    Frames(15);
    EXPECT_GT(GoodyScript::gDead, 0);
    EXPECT_EQ(game::GUIScript::gDeathReason, "...a frog's dinner...");
    EXPECT_EQ(GoodyScript::gKiller.Get(), &frog->gameObject());
    EXPECT_EQ(frog->pEatStage, "out") << "the shot ended swallowed";
    EXPECT_TRUE(frog->gameObject().GetComponent<eng::SphereCollider>()->enabled());
    EXPECT_EQ(me->transform().position().y, -1000000);
}

}  // namespace

namespace {

TEST_F(FrogScriptTest, KeeperCroaksOnTwoDrawsOfThreeAndShootsOnlyAtWhatItFacesAndSees) {
    // There is no local creature, so Bob is the only one to hunt. His age of 50 leaves the brains
    // with this client, and only the keeper decides on actions.
    BaddyScript* bob = Remote(kBob, {95, 60, 0}, 50);
    world().Frame();
    ASSERT_TRUE(TheBrain::IsKeeper());
    ASSERT_TRUE(RunUntilAt(2));
    Frames(60);  // turned toward Bob
    // Forces one decision per pass: the action is cleared and the timer put below zero, so
    // whatever the brain holds after the frame was decided in that frame.
    const auto decide = [&](int times) {
        int croaks = 0, shots = 0;
        for (int i = 0; i < times; ++i) {
            brain->pAction = 0;
            frog->pFrogTimer = -1;
            world().Frame();
            croaks += brain->pAction == 2;
            shots += brain->pAction == 1;
            // A shot pulls Bob toward the frog's mouth; put him back for the next decision.
            for (int n = 0; n < 30 && frog->pEatTimer > 0; ++n)
                world().Frame();
            bob->transform().SetPosition({95, 60, 0});
            Arrive(kBob, "Player", {95, 60, 0});  // Bob keeps broadcasting, so he stays listed
        }
        return std::pair{croaks, shots};
    };
    eng::GameObject* wall = world().CreateObject("Wall");
    wall->transform().SetPosition({90, 60, 0});
    wall->AddComponent<eng::SphereCollider>()->SetRadius(2);
    world().Frame();
    const auto [croaks, shots] = decide(300);
    // Of 300 draws two thirds are croaks, 200, and the remaining 100 are shots. The spread of such
    // a count is about 8, so a margin of 35 hardly ever fails by chance.
    EXPECT_NEAR(croaks, 200, 35);
    EXPECT_NEAR(shots, 100, 35);
    EXPECT_EQ(GoodyScript::gDead, 0) << "a shot at a remote creature hurts nobody here";

    // Behind the frog: it still croaks, but never shoots.
    frog->transform().SetRotation(eng::Quaternion::Euler(0, -90, 0));
    frog->pFollowTarget = false;
    bob->pTarPos = {95, 60, 0};
    // Called on the spot, so `behind` is the number of shots and not the function.
    const auto behind = [&] {
        int shots = 0;
        for (int i = 0; i < 150; ++i) {
            brain->pAction = 0;
            frog->pFrogTimer = -1;
            frog->transform().SetRotation(eng::Quaternion::Euler(0, -90, 0));
            // Set again in every pass, together with the rotation, because a frame may turn the
            // frog back toward Bob. He is at +x and the frog faces -x.
            frog->pAspect = frog->pTargetAspect = Vector3(-1, 0, 0);
            Arrive(kBob, "Player", {95, 60, 0});
            world().Frame();
            shots += brain->pAction == 1;
        }
        return shots;
    }();
    // Facing Bob, 150 draws would give about 50 shots, so none at all cannot be put down to luck.
    EXPECT_EQ(behind, 0);
}

}  // namespace
