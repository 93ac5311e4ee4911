// The butterfly's flight through the real physics in the flight test meadow: forward flight, sinking,
// landing on any surface, walking, take-off, turning, the controller, and the clip names it shows.
#include <cmath>
#include <memory>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/core/Resources.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Mathf.h"
#include "engine/net/Value.h"
#include "tests/game/player/ButterflyTestFixture.h"

namespace {

using eng::KeyCode;
using eng::Vector3;
using game::ButterflyScript;
using game::GoodyScript;
using Places = content::FlightTestPlaces;

const Vector3 kHigh{300, 150, 300};

TEST_F(ButterflyTest, HoldingForwardPitchesNoseDownAndFliesLevelAlongTheHeading) {
    Place(kHigh);
    Key(KeyCode::W, true);
    Seconds(4);
    EXPECT_TRUE(fly_->pFlying);
    EXPECT_NEAR(fly_->tilt, 0.3f, 0.005f);
    // The body's own pitch is the tilt: nose down by 0.3 rad.
    EXPECT_NEAR(Vector3::Angle(me().forward(), Vector3(0, 0, 1)), 0.3f * 57.29578f, 0.5f);
    EXPECT_LT(me().forward().y, 0);
    // Straight on along the horizontal heading, holding its height (the tile wrap aside).
    EXPECT_NEAR(me().position().x, kHigh.x, 0.5f);
    EXPECT_NEAR(me().position().y, kHigh.y, 0.5f);
    EXPECT_GT(body().velocity().z, 100);
    EXPECT_NEAR(body().velocity().y, 0, 0.5f);
    EXPECT_EQ(fly_->pAnimName, "flap1");
    // The wing beats of the clip push too: the beat impulse is renewed and halves every step.
    EXPECT_GT(fly_->pUpThrust, 0);
}

TEST_F(ButterflyTest, ResetWingsSinkGentlyWhenSlowAndFastWhenStillQuick) {
    struct Case {
        Vector3 velocity;
        float sinkPerMass;
    };
    // Below a squared speed of 30 the butterfly sinks with 3 per unit of mass, above with 30.
    for (const Case& c :
         {Case{{0, 0, 0}, 3}, Case{{0, 0, 5}, 3}, Case{{0, 0, 5.6f}, 30}, Case{{0, 0, 60}, 30}}) {
        SCOPED_TRACE(c.velocity.z);
        Place(kHigh);
        Frames(1);
        body().SetVelocity(c.velocity);
        Frames(1);
        const float keep = 1 - 0.8f * kStep;  // the linear drag of the step
        EXPECT_NEAR(body().velocity().y, -c.sinkPerMass * kStep, 1e-3f);
        EXPECT_NEAR(body().velocity().z, c.velocity.z * keep, 1e-3f);
    }
}

TEST_F(ButterflyTest, ReleasedAtSpeedItGlidesDownAndLandsWithinSeconds) {
    Place(Vector3(300, 60, 100));
    Key(KeyCode::W, true);
    Seconds(3);
    Key(KeyCode::W, false);
    Frames(5);
    EXPECT_EQ(fly_->pAnimName, "glidedown");
    int steps = 0;
    while (fly_->pFlying && steps < 500) {
        Frames(1);
        ++steps;
    }
    EXPECT_FALSE(fly_->pFlying);
    EXPECT_LT(steps * kStep, 4.0f);
    // It comes to rest standing on the meadow.
    Seconds(2);
    EXPECT_FALSE(fly_->pFlying);
    EXPECT_GT(me().up().y, 0.99f);
    EXPECT_EQ(fly_->pAnimName, "idle");
}

TEST_F(ButterflyTest, ASurfaceWithinReachBelowItsOwnDownMeansWalking) {
    const float ground = GroundAt(500, 500);
    const Vector3 leaf = Places::kLeaf + Vector3(10, 0, 10);  // the solid part of the leaf
    struct Case {
        const char* what;
        Vector3 position;
        eng::Quaternion rotation;
        bool walking;
        float normalY;
    };
    const eng::Quaternion upright = eng::Quaternion::identity();
    const eng::Quaternion upsideDown = eng::Quaternion::Euler(0, 0, 180);
    const Case cases[] = {
        {"4.5 above the ground", {500, ground + 4.5f, 500}, upright, true, 1},
        {"5.5 above the ground", {500, ground + 5.5f, 500}, upright, false, 1},
        {"upside down 4 under the leaf", leaf - Vector3(0, 4, 0), upsideDown, true, -1},
        {"upright 4 under the leaf", leaf - Vector3(0, 4, 0), upright, false, 1},
        {"upright 3 above the leaf", leaf + Vector3(0, 3, 0), upright, true, 1},
        {"on its side beside a wall of nothing",
         {500, ground + 3, 500},
         eng::Quaternion::Euler(0, 0, 90),
         false,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Place(c.position, c.rotation);
        Frames(1);
        EXPECT_EQ(!fly_->pFlying, c.walking);
        EXPECT_NEAR(fly_->pSurfaceNormal.y, c.normalY, 0.05f);
    }
}

TEST_F(ButterflyTest, HangingUnderALeafItTurnsItsBackToTheGroundAndStaysThere) {
    const Vector3 under = Places::kLeaf + Vector3(10, -3.5f, 10);
    Place(under, eng::Quaternion::Euler(0, 0, 170));
    Seconds(2);
    EXPECT_FALSE(fly_->pFlying);
    EXPECT_LT(me().up().y, -0.99f);  // feet on the leaf, back to the ground
    EXPECT_NEAR(me().position().y, Places::kLeaf.y - 2.25f, 0.3f);
    // Walking forward keeps it glued under the leaf.
    Key(KeyCode::W, true);
    Seconds(0.5f);
    EXPECT_FALSE(fly_->pFlying);
    EXPECT_NEAR(me().position().y, Places::kLeaf.y - 2.25f, 0.3f);
    EXPECT_EQ(fly_->pAnimName, "walk");
}

TEST_F(ButterflyTest, TheSeeThroughPartOfALeafLetsItFallThrough) {
    const Vector3 hole = Places::kLeaf + Vector3(-10, 0, -10);
    Place(hole + Vector3(0, 3, 0));
    Frames(1);
    // The probe meets the leaf, but its picture is clear there: one unit down per step.
    EXPECT_FALSE(fly_->pFlying);
    EXPECT_NEAR(me().position().y, hole.y + 2, 0.05f);
    // Once its body is below the leaf the probe no longer meets it: it flies on under the leaf.
    Seconds(0.5f);
    EXPECT_LT(me().position().y, hole.y);
    EXPECT_TRUE(fly_->pFlying);
}

TEST_F(ButterflyTest, WalkingStepsAndTurnsGluedToTheGround) {
    const float ground = GroundAt(500, 500);
    Place(Vector3(500, ground + 1.5f, 500));
    Seconds(1);
    ASSERT_FALSE(fly_->pFlying);
    const Vector3 start = me().position();
    Key(KeyCode::W, true);
    Seconds(1);
    // 0.2 units each step along its own forward, 10 units a second.
    EXPECT_NEAR((me().position() - start).magnitude(), 10, 0.3f);
    EXPECT_EQ(fly_->pAnimName, "walk");
    Key(KeyCode::D, true);
    const float yaw = me().eulerAngles().y;
    Seconds(1);
    EXPECT_NEAR(eng::Mathf::DeltaAngle(yaw, me().eulerAngles().y), 50 * 1.2f, 3);
    EXPECT_FALSE(fly_->pFlying);
}

TEST_F(ButterflyTest, BackwardWhileWalkingTakesOffOnceTheFirstBeatHasGivenLift) {
    const float ground = GroundAt(500, 500);
    Place(Vector3(500, ground + 1.5f, 500));
    Seconds(1);
    ASSERT_FALSE(fly_->pFlying);
    ASSERT_EQ(fly_->pUpThrust, 0);  // no wing beat yet
    Key(KeyCode::S, true);
    Frames(1);
    EXPECT_EQ(fly_->pAnimName, "flaprise");
    EXPECT_FALSE(fly_->pFlying);
    int steps = 0;
    while (fly_->pUpThrust == 0 && steps < 100) {
        Frames(1);
        ++steps;
    }
    ASSERT_EQ(fly_->pUpThrust, 700);           // the "flaprise" clip beat
    EXPECT_LT(me().position().y, ground + 3);  // still on the ground, resting 2.25 up
    Seconds(1);
    EXPECT_TRUE(fly_->pFlying);
    EXPECT_GT(me().position().y, ground + 10);
    EXPECT_EQ(fly_->pAnimName, "flaprise");
}

TEST_F(ButterflyTest, TurningInFlightBanksIntoTheTurn) {
    Place(kHigh);
    Key(KeyCode::W, true);
    Key(KeyCode::A, true);
    Seconds(3);
    const float turnRate = body().angularVelocity().y;
    EXPECT_LT(turnRate, -0.5f);  // turning left
    // The bank follows the turn rate (radians for radians per second).
    EXPECT_NEAR(fly_->bank, turnRate, 0.02f);
    EXPECT_GT(std::abs(fly_->bank), 0.5f);
    // Rolled: the right wing is up when turning left.
    EXPECT_GT(me().right().y, 0.4f);
    Key(KeyCode::A, false);
    Seconds(3);
    EXPECT_NEAR(fly_->bank, 0, 0.05f);
}

TEST_F(ButterflyTest, TheControllerStickSteersAndItsButtonBeatsForward) {
    Place(kHigh);
    Stick(eng::InputEvent::kLeftStickX, -1);
    Frames(1);
    EXPECT_TRUE(GoodyScript::gLeft);
    EXPECT_FALSE(GoodyScript::gFwds);
    Stick(eng::InputEvent::kLeftStickX, 0);
    Stick(eng::InputEvent::kLeftStickY, -0.8f);
    Frames(1);
    EXPECT_TRUE(GoodyScript::gBwds);
    EXPECT_FALSE(GoodyScript::gLeft);
    Stick(eng::InputEvent::kLeftStickY, 0.1f);  // inside the dead zone
    Key(KeyCode::JoystickButton0, true);
    Seconds(2);
    EXPECT_TRUE(GoodyScript::gFwds);
    EXPECT_FALSE(GoodyScript::gBwds);
    EXPECT_GT(body().velocity().z, 50);
    EXPECT_NEAR(fly_->tilt, 0.3f, 0.02f);
}

TEST_F(ButterflyTest, TheBroadcastCarriesTheClipNameAndTheBurningFlag) {
    eng::net::Hashtable plain;
    fly_->pAnimName = "flap1";
    fly_->GoodMUSXtra(plain);
    ASSERT_NE(plain.Find("anim"), nullptr);
    EXPECT_EQ(*plain.Find("anim")->AsText(), "flap1");
    EXPECT_EQ(plain.Find("b"), nullptr);
    GoodyScript::gBurning = 5;
    eng::net::Hashtable burning;
    fly_->GoodMUSXtra(burning);
    ASSERT_NE(burning.Find("b"), nullptr);
    EXPECT_EQ(*burning.Find("b")->AsText(), "");
}

TEST_F(ButterflyTest, WithoutABodyItHoldsStillAndShowsThePaintingPose) {
    Place(kHigh);
    Frames(1);
    body().SetVelocity(Vector3::zero());
    fly_->pFlying = false;
    fly_->TakeRigidbody(nullptr);
    const Vector3 at = me().position();
    Frames(3);
    EXPECT_EQ(fly_->pAnimName, "paint");
    EXPECT_EQ(me().position(), at);
    // The pose's body gesture is played every frame; one routine watches all their ends.
    const std::size_t routines = eng::World::Get().RoutineCount();
    Seconds(3);
    EXPECT_EQ(eng::World::Get().RoutineCount(), routines);
}

TEST_F(ButterflyTest, ABodyGestureRunsForOnePingPongAndThenTheBodyRests) {
    game::GameScript::gState = "wait";  // no per-frame clips of its own meanwhile
    eng::Animation& body = *fly_->pBodyAnim;
    fly_->AnimPlay("beat", 2);
    Frames(1);
    EXPECT_TRUE(body.IsPlaying("beat"));
    EXPECT_EQ(body.GetState("beat")->wrapMode(), eng::WrapMode::PingPong);
    // Forward and back once: 2 x 0.4 s at speed 2.
    Seconds(0.3f);
    EXPECT_TRUE(body.IsPlaying("beat"));
    Seconds(0.2f);
    EXPECT_FALSE(body.isPlaying());
}

TEST_F(ButterflyTest, MatingMixesTheWingsAndBecomesACaterpillar) {
    std::vector<std::int32_t> partners;
    ButterflyScript::gLinks.mixWings = [&](std::int32_t id) { partners.push_back(id); };
    game::GameScript::gCaterpillarPrefab =
        std::make_shared<eng::Prefab>("Prefabs/CaterpillarPrefab", [](eng::World& w) {
            eng::GameObject* c = w.CreateObject("Caterpillar");
            c->AddComponent<GoodyScript>();
            return c;
        });
    const Vector3 at = me().position();
    fly_->MakeLove(7);
    EXPECT_EQ(partners, std::vector<std::int32_t>{7});
    Frames(1);
    EXPECT_EQ(GoodyScript::gButterfly, nullptr);
    ASSERT_NE(GoodyScript::gThis, nullptr);
    EXPECT_EQ(GoodyScript::gThis->gameObject().name(), "Caterpillar");
    EXPECT_NEAR((GoodyScript::gTrans->position() - (at + Vector3(0, 1, 0))).magnitude(), 0, 0.5f);
}

}  // namespace
