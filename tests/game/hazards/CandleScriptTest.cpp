// Candle flames: the pull's strength and reach, who is pulled, burning within 5 with its cap, and
// the flicker.
#include <cmath>

#include "game/hazards/CandleScript.h"
#include "game/hud/GUIScript.h"
#include "tests/game/hazards/HazardsFixture.h"
#include "tests/game/player/ButterflyTestFixture.h"

namespace {

using eng::Vector3;
using game::CandleScript;
using game::GoodyScript;
using game::GUIScript;

// A flame as the candles carry it: a point light and the flame picture "Plane".
CandleScript* MakeFlame(eng::World& world, const Vector3& at) {
    eng::GameObject* flame = world.CreateObject("Flame");
    flame->transform().SetPosition(at);
    auto* light = flame->AddComponent<eng::Light>();
    light->type = eng::LightType::Point;
    light->intensity = 2;
    eng::GameObject* plane = world.CreateObject("Plane");
    plane->transform().SetParent(&flame->transform(), false);
    // pFlamePlane is not assigned here although the flicker test reads it, so the script has to
    // find the "Plane" child by itself.
    return flame->AddComponent<CandleScript>();
}

TEST(CandlePullTest, PullsTowardTheFlameFallingLinearlyToNothingAtAHundredUnits) {
    struct Case {
        Vector3 offset;
        float strength;
    };
    // The strengths follow 700 x (1 - distance / 100): 1 unit away gives 693, (30, 0, 40) is 50
    // away and gives 350, 75 gives 175. The last two rows are at and beyond the reach, where the
    // pull has to be 0 and must not turn into a push.
    const Case cases[] = {{{0, 0, 1}, 693},      {{30, 0, 40}, 350}, {{0, -75, 0}, 175},
                          {{0, 0, 99.9f}, 0.7f}, {{100, 0, 0}, 0},   {{0, 300, 0}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset.x << "," << c.offset.y << "," << c.offset.z);
        const Vector3 pull = CandleScript::PullAt(c.offset);
        EXPECT_NEAR(pull.magnitude(), c.strength, 0.01f);
        // A zero pull has no direction, so the angle is compared only where some strength is left.
        if (c.strength > 0) {
            EXPECT_NEAR(Vector3::Angle(pull, -c.offset), 0, 0.05f);
        }
    }
    EXPECT_EQ(CandleScript::PullAt(Vector3::zero()), Vector3::zero());  // in the flame: no direction
}

using CandleTest = HazardsTest;

TEST_F(CandleTest, BurnsOnlyStrictlyWithinFiveUnitsAndNamesTheFlame) {
    CandleScript* flame = MakeFlame(world(), Vector3(0, 50, 0));
    struct Case {
        float distance;
        bool burns;
    };
    // 5.0 itself must not burn. 40 lies well inside the pull's reach of 100, which shows that
    // being pulled and being burned have separate limits.
    for (const Case c : {Case{4.5f, true}, Case{5.0f, false}, Case{40, false}}) {
        SCOPED_TRACE(c.distance);
        // These are statics and would carry the previous case's burns into the next one.
        GoodyScript::gLives = 100;
        GoodyScript::gBurning = 0;
        GUIScript::gDeathReason.clear();
        creature_->transform().SetPosition(Vector3(0, 50, c.distance));
        Frames(10);
        // Each of the ten frames takes one life and adds one to gBurning, hence 90 and 10.
        EXPECT_EQ(GoodyScript::gLives, c.burns ? 90 : 100);
        EXPECT_EQ(GoodyScript::gBurning, c.burns ? 10 : 0);
        EXPECT_EQ(GUIScript::gDeathReason, c.burns ? "...burned by the flame..." : "");
        // gKiller is not cleared between the cases and may still hold the flame from the first
        // one, so it says nothing when there was no burn.
        if (c.burns) {
            EXPECT_EQ(GoodyScript::gKiller.Get(), &flame->gameObject());
        }
    }
}

TEST_F(CandleTest, BurningStopsRisingAtAHundredAndThenNoLongerRewritesTheReasonWhileItStillHurts) {
    MakeFlame(world(), Vector3(0, 50, 0));
    creature_->transform().SetPosition(Vector3(0, 52, 0));
    // Enough lives to outlast the cap: 150 frames take 150 lives, while gBurning stops at 100.
    GoodyScript::gLives = 1000;
    Frames(150);
    EXPECT_EQ(GoodyScript::gBurning, 100);
    EXPECT_EQ(GoodyScript::gLives, 850);
    // Foreign values put in after the cap was reached: a further burn that still wrote the reason
    // or the killer would replace them.
    GUIScript::gDeathReason = "...a frog's dinner...";
    GoodyScript::gKiller = nullptr;
    Frames(10);
    EXPECT_EQ(GoodyScript::gLives, 840);
    EXPECT_EQ(GUIScript::gDeathReason, "...a frog's dinner...");
    EXPECT_FALSE(GoodyScript::gKiller);
}

TEST_F(CandleTest, TheDeadAreNotBurnedAndTheKillingStepSetsTheDeathView) {
    MakeFlame(world(), Vector3(0, 50, 0));
    creature_->transform().SetPosition(Vector3(0, 52, 0));
    GoodyScript::gLives = 3;
    Frames(10);
    EXPECT_EQ(GoodyScript::gLives, 0);  // three steps, then dead: no more burns
    EXPECT_EQ(GoodyScript::gDead, 8);
    EXPECT_EQ(GoodyScript::gBurning, 3);
}

TEST_F(CandleTest, OnlyAFlyingButterflyIsPulled) {
    MakeFlame(world(), Vector3(0, 50, 0));
    auto* body = creature_->AddComponent<eng::Rigidbody>();
    // Without gravity only the pull could move the body, so the velocity can be compared with
    // exactly zero.
    body->SetUseGravity(false);
    // 30 units is too far to burn but near enough for a strong pull: 700 x 0.7 = 490.
    creature_->transform().SetPosition(Vector3(0, 50, 30));
    for (const char* kind : {"caterpillar", "pupa", "butterfly"}) {  // the stand-in is no flying butterfly
        game::GameScript::gModus = kind;
        Frames(5);
        EXPECT_EQ(body->velocity(), Vector3::zero()) << kind;
    }
}

TEST_F(ButterflyTest, AFlyingButterflyIsDrawnToTheFlameAndAWalkingOneIsNot) {
    const Vector3 high(300, 150, 300);
    Place(high);
    Frames(1);
    ASSERT_TRUE(fly_->pFlying);
    Frames(10);
    // The speed without a flame, taken after 1 + 10 frames. The second run also lasts 11, so the
    // difference is the flame's doing.
    const float alone = body().velocity().z;
    Place(high);
    MakeFlame(world(), high + Vector3(0, 0, 40));
    Frames(11);
    // 700 x 0.6 on a body of 10 kg: about 0.8 units/s more toward the flame with every step.
    EXPECT_GT(body().velocity().z - alone, 5);

    // This spot is about 256 units from the first flame even when measured flat, beyond its reach,
    // so only the new flame could pull here.
    const float ground = GroundAt(500, 500);
    Place(Vector3(500, ground + 1.5f, 500));
    MakeFlame(world(), Vector3(500, ground + 1.5f, 540));
    Frames(20);
    ASSERT_FALSE(fly_->pFlying);
    EXPECT_LT(std::fabs(body().velocity().z), 0.5f);
}

TEST_F(CandleTest, TheFlameFlickersSinksByNoiseAndTurnsItsPictureToTheCamera) {
    CandleScript* flame = MakeFlame(world(), Vector3(0, 50, 0));
    camera().SetRotation(eng::Quaternion::Euler(10, 130, 0));
    auto* light = flame->gameObject().GetComponent<eng::Light>();
    // The starting values lie outside the allowed range on the wrong sides, so the first frame
    // replaces both.
    float lowest = 10, highest = 0;
    for (int i = 0; i < 100; ++i) {
        Frames(1);
        lowest = std::min(lowest, light->intensity);
        highest = std::max(highest, light->intensity);
        const float y = flame->transform().position().y;
        // Checked in every frame against the original height of 50, so sinking that added up from
        // frame to frame would fail.
        ASSERT_GE(y, 48.9f);  // noise of about 0..1 below where it stood
        ASSERT_LE(y, 50.1f);
    }
    // The limits leave 0.1 around 2 to 3, where 2 is the intensity MakeFlame gave the light.
    EXPECT_GE(lowest, 1.9f);
    EXPECT_LE(highest, 3.1f);
    EXPECT_GT(highest - lowest, 0.05f) << "the light must flicker";
    // Only the turn about the vertical axis is compared; the camera's pitch of 10 is left out.
    EXPECT_NEAR(flame->pFlamePlane->transform().eulerAngles().y, 130, 0.01f);
}

}  // namespace
