// The shared leaf and the pickups in a small world: a ground box, sometimes a sea, the local
// butterfly and remote players' events.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Prefs.h"
#include "engine/physics/BoxCollider.h"
#include "game/items/LeafScript.h"
#include "game/items/PickUpScript.h"
#include "tests/game/player/PlayersFixture.h"

namespace {

using game::GameScript;
using game::GoodyScript;
using game::LeafScript;
using game::PickUpScript;

// Fixture for the leaf and pickup tests. SetUp gives the leaf script its prefab and makes the
// local butterfly; each test then adds the ground, sea or pickups it needs. Ground and Sea note
// their objects in made_, while the leaf is reached through the static LeafScript::gLeaf.
// ResetLevel clears both, so one test can run several levels in a row.
class LeafAndPickUpTest : public PlayersTest {
  protected:
    void SetUp() override {
        PlayersTest::SetUp();
        // Registered first, so that the Load below can find it. The factory adds the AudioSource
        // ahead of the LeafScript, so the script joins an object that already has one.
        eng::Resources::RegisterPrefab("Prefabs/LeafPrefab", [](eng::World& w) {
            eng::GameObject* leaf = w.CreateObject("Leaf");
            leaf->AddComponent<eng::AudioSource>();
            leaf->AddComponent<LeafScript>();
            return leaf;
        });
        GameScript::gLeafPrefab = eng::Resources::Load<eng::Prefab>("Prefabs/LeafPrefab");
        goody = MakeLocalButterfly();
        Frames(1);
    }

    // A flat ground whose top is at y = 0.
    void Ground() {
        eng::GameObject* ground = world().CreateObject("Ground");
        ground->transform().SetPosition(eng::Vector3(0, -5, 0));
        // The box is 10 high and centred at y = -5, so its top is -5 + 5 = 0. It reaches 2000
        // units each way in x and z, so a butterfly parked at (5000, 10, 5000) is beyond its edge.
        ground->AddComponent<eng::BoxCollider>()->SetSize(eng::Vector3(4000, 10, 4000));
        made_.push_back(ground);
    }
    // The sea is a bare object named Sea whose height is its level. It has no collider, so a
    // physics ray goes straight through it to the ground.
    void Sea(float level) {
        made_.push_back(world().CreateObject("Sea"));
        made_.back()->transform().SetPosition(eng::Vector3(0, level, 0));
    }
    // Takes away the ground, the sea and the leaf.
    void ResetLevel() {
        for (eng::GameObject* object : made_)
            world().Destroy(object);
        made_.clear();
        // The leaf is not in made_, so it is destroyed through gLeaf when there is one. The frame
        // afterwards lets the removals finish before a new level is built.
        if (LeafScript::gLeaf) world().Destroy(&LeafScript::gLeaf->gameObject());
        Frames(1);
    }

    LeafScript* Leaf() {
        LeafScript* leaf = LeafScript::NewLeaf();
        // A non-fatal check, because gtest's ASSERT macros return without a value and so do not
        // compile in a function that returns a pointer.
        EXPECT_TRUE(leaf);
        return leaf;
    }
    // Builds a leaf event with the position under the p keys and an upward normal under the n
    // keys. claimedId is what the message itself says, which a test can set apart from the real
    // sender it gives to Dispatch.
    static eng::net::Hashtable LeafEvent(const char* action, const eng::Vector3& p, std::int32_t claimedId) {
        eng::net::Hashtable data;
        data.Set("action", action);
        game::MUSScript::VecToHash(data, p, "p");
        game::MUSScript::VecToHash(data, eng::Vector3::up(), "n");
        data.Set("id", claimedId);
        return data;
    }

    PickUpScript* PickUpAt(const eng::Vector3& position, bool airDropped = false) {
        eng::GameObject* object = world().CreateObject("PickUp");
        object->transform().SetPosition(position);
        world().CreateObject("icon")->transform().SetParent(&object->transform(), false);
        auto* pickup = object->AddComponent<PickUpScript>();
        pickup->pAirDropped = airDropped;
        return pickup;
    }

    game::GoodyScript* goody = nullptr;
    std::vector<eng::GameObject*> made_;
};

TEST_F(LeafAndPickUpTest, ALeafRestsWhereTheRayMeetsTheGroundButNeverUnderTheSea) {
    struct Case {
        const char* what;
        bool ground;
        float sea;  // below -999: no sea
        float restY;
    };
    // With nothing to hit, the leaf rests at the origin. On bare ground it lies 0.01 above the
    // top, and with the sea at 50 it takes the sea's level instead of the ground's.
    for (const Case& c : {Case{"nothing below", false, -1000, 0}, Case{"ground", true, -1000, 0.01f},
                          Case{"ground under the sea", true, 50, 50}}) {
        ResetLevel();
        if (c.ground) Ground();
        if (c.sea > -999) Sea(c.sea);
        Frames(1);
        LeafScript* leaf = Leaf();
        ASSERT_TRUE(leaf) << c.what;
        // (The physics keeps a few hundredths of a unit of margin round the ground.)
        EXPECT_NEAR(leaf->pPos.y, c.restY, 0.05) << c.what;
        EXPECT_NEAR(leaf->pNor.y, 1, 1e-4) << c.what;
        if (!c.ground) {
            EXPECT_TRUE(leaf->pPos == eng::Vector3::zero());
        }
        // Laid flat: the leaf's own up is the surface's; and it starts 2200 units above its rest.
        const eng::Vector3 up = eng::Quaternion::Euler(leaf->pStartRot) * eng::Vector3::up();
        // The absolute value accepts a leaf lying either face up, since 1 and -1 both mean flat.
        EXPECT_NEAR(std::abs(eng::Vector3::Dot(up, eng::Vector3::up())), 1, 1e-3) << c.what;
        EXPECT_NEAR(leaf->transform().position().y - leaf->pPos.y, 2200, 1e-2) << c.what;
        EXPECT_EQ(leaf->pID, kMe);
    }
}

TEST_F(LeafAndPickUpTest, TheLeafDropsSwayingAndSettlesExactlyOnItsRest) {
    Ground();
    Frames(1);
    goody->transform().SetPosition(eng::Vector3(5000, 10, 5000));  // well out of reach
    LeafScript* leaf = Leaf();
    int frames = 0;
    // A fall of 2200 units at 100 a second needs about 220 frames. The cap of 3000 makes a leaf
    // that never lands fail the assertion below instead of looping for ever.
    while (leaf->pFalling && frames++ < 3000)
        Frames(1);
    ASSERT_FALSE(leaf->pFalling);
    EXPECT_TRUE(leaf->transform().position() == leaf->pPos);
    // At 100 units a second the fall alone takes over 21 seconds of 0.1 s frames.
    EXPECT_GT(frames, 215);
}

TEST_F(LeafAndPickUpTest, FlyingThroughTheFallingLeafTakesItStoresTheCountAndMovesItOn) {
    Ground();
    Frames(1);
    GameScript::gLeaves = 6;
    LeafScript* leaf = Leaf();
    // Copied now, since catching the leaf gives pPos its next resting place.
    const eng::Vector3 rest = leaf->pPos;
    goody->transform().SetPosition(leaf->transform().position() + eng::Vector3(3, 0, 0));
    Frames(1);
    EXPECT_EQ(GameScript::gLeaves, 7);
    EXPECT_EQ(eng::Prefs::GetInt(LeafScript::kLeavesKey), 7);
    EXPECT_EQ(Message(0), "You got the leaf");
    EXPECT_FALSE(leaf->pPos == rest);
    EXPECT_TRUE(leaf->pFalling);
    EXPECT_EQ(leaf->pID, kMe);
    Frames(1);  // the leaf is far above its new place now: taken once
    EXPECT_EQ(GameScript::gLeaves, 7);
    // Taking a leaf someone else placed makes this player its placer, as the others record it.
    leaf->pID = kBob;
    goody->transform().SetPosition(leaf->transform().position());
    Frames(1);
    EXPECT_EQ(GameScript::gLeaves, 8);
    EXPECT_EQ(leaf->pID, kMe);
}

TEST_F(LeafAndPickUpTest, TheRoomsLeafEventsMoveTheLeafAndNameItsPlacerAsTheServiceStampedIt) {
    Ground();
    Frames(1);
    goody->transform().SetPosition(eng::Vector3(5000, 10, 5000));
    LeafScript* leaf = Leaf();
    Arrive(kBob, "Bob", eng::Vector3(4000, 10, 4000));
    struct Case {
        const char* action;
        std::int32_t sender;
        eng::Vector3 to;
        bool moves;
        const char* message;
    };
    const eng::Vector3 far(120, 0, -40), near(-30, 0, 15);
    for (const Case& c :
         {Case{"gotleaf", kBob, far, true, "Bob got the leaf"}, Case{"here", kCara, near, true, nullptr},
          Case{"dance", kBob, far, false, nullptr}}) {
        // The cases build on each other, so the leaf's place and placer are read afresh each time:
        // the unknown action is checked against where Cara's event left them.
        const eng::Vector3 before = leaf->pPos;
        const std::int32_t placer = leaf->pID;
        const int messages = MessageCount();
        // The event claims id 99 while the sender is Bob or Cara, so a placer taken from the
        // message would show up here as 99.
        Dispatch(game::MUSScript::LEAF, c.sender, LeafEvent(c.action, c.to, 99));
        EXPECT_TRUE(leaf->pPos == (c.moves ? c.to : before)) << c.action;
        EXPECT_EQ(leaf->pID, c.moves ? c.sender : placer) << c.action;
        if (c.message) {
            EXPECT_EQ(Message(0), c.message);
        } else {
            EXPECT_EQ(MessageCount(), messages) << c.action;
        }
    }
    // A position that is not a number leaves the leaf and its placer as they were.
    eng::net::Hashtable broken = LeafEvent("gotleaf", far, kBob);
    // Only the height is spoiled, while x and z are still good numbers: the event must be dropped
    // whole, not applied in part.
    broken.Set("py", "high");
    Dispatch(game::MUSScript::LEAF, kBob, broken);
    EXPECT_TRUE(leaf->pPos == near);
    EXPECT_EQ(leaf->pID, kCara);
}

TEST_F(LeafAndPickUpTest, PickUpsSnapFourUnitsAboveTheGroundUnlessAirDroppedAndNumberInOrder) {
    Ground();
    Frames(1);
    PickUpScript* grounded = PickUpAt(eng::Vector3(100, 100, 100));
    PickUpScript* hovering = PickUpAt(eng::Vector3(-100, 100, 100), true);
    PickUpScript* third = PickUpAt(eng::Vector3(100, 30, -100));
    Frames(1);
    EXPECT_NEAR(grounded->transform().position().y, 4, 1e-3);
    EXPECT_NEAR(hovering->transform().position().y, 100, 1e-3);
    EXPECT_EQ(grounded->pID, "_0");
    EXPECT_EQ(hovering->pID, "_1");
    EXPECT_EQ(third->pID, "_2");
}

TEST_F(LeafAndPickUpTest, StandingInAPickUpTakesItOnceUntilItIsBackSixSecondsLater) {
    PickUpScript* pickup = PickUpAt(goody->transform().position());
    pickup->pISOnFloor = false;
    Frames(1);
    pickup->SetEnabled(false);  // stepped by hand below (the frame above may have taken it already)
    bool wasActive = true;
    int pops = 0, firstPop = -1, secondPop = -1;
    for (int step = 0; step < 500; ++step) {
        pickup->FixedUpdate();
        // A pop is a step that turns the pickup from active to inactive. wasActive starts true, so
        // a pickup already taken in the frame above counts as popped at step 0. With a 0.02 s
        // step, for instance, 6 seconds is 300 steps: pops near 0 and 300, and a third would fall
        // near 600, past the 500 run here.
        if (wasActive && !pickup->pActive) (pops++ == 0 ? firstPop : secondPop) = step;
        wasActive = pickup->pActive;
    }
    EXPECT_EQ(pops, 2);
    EXPECT_NEAR(static_cast<float>(secondPop - firstPop) * eng::Time::fixedDeltaTime, 6.0f, 0.15f);
}

TEST_F(LeafAndPickUpTest, ARemotePlayersPickUpEventPopsOnlyThePickUpItNames) {
    goody->transform().SetPosition(eng::Vector3(5000, 10, 5000));
    std::vector<PickUpScript*> pickups;
    for (int i = 0; i < 3; ++i) {
        pickups.push_back(PickUpAt(eng::Vector3(50.0f * static_cast<float>(i), 10, 0)));
        pickups.back()->pISOnFloor = false;
    }
    Arrive(kBob, "Bob", eng::Vector3(4000, 10, 4000));
    Frames(1);
    auto pick = [](std::int32_t sender, const char* id) {
        eng::net::Hashtable data;
        data.Set("id", id);
        Dispatch(game::MUSScript::PICKUP, sender, data);
    };
    pick(kBob, "_9");   // no such pickup
    pick(kCara, "_1");  // not a player this client knows
    for (PickUpScript* p : pickups)
        EXPECT_TRUE(p->pActive) << p->pID;
    // The id ignored from Cara is obeyed from Bob, so only the sender made the difference.
    pick(kBob, "_1");
    EXPECT_TRUE(pickups[0]->pActive);
    EXPECT_FALSE(pickups[1]->pActive);
    EXPECT_TRUE(pickups[2]->pActive);
}

}  // namespace
