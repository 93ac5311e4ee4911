// The sea's two switches: the camera's underwater look, turned on and off once per crossing, and the
// creature's drowning with its six-second allowance; steering is off under water.
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/math/Quaternion.h"
#include "game/hazards/SeaScript.h"
#include "game/hud/GUIScript.h"
#include "tests/game/hazards/HazardsFixture.h"
#include "tests/game/player/ButterflyTestFixture.h"

namespace {

using eng::Color;
using eng::RenderSettings;
using eng::Vector3;
using game::GoodyScript;
using game::GUIScript;
using game::SeaScript;

// The level's fog differs from the underwater fog only in red, 0.6 against 0.3, so that channel
// alone tells the two colours apart.
const Color kFog{0.6f, 0.7f, 0.8f, 1};
const Color kAmbient{0.4f, 0.4f, 0.5f, 1};
// This must equal the colour HazardsTest::SetUp gives sun_, because the tests compare sun_->color
// with it after the creature or the camera has come up.
const Color kSun{1, 0.9f, 0.8f, 1};

// The level's look is set before the sea is created, and one frame then runs with camera and
// creature 30 above the surface at y 10, so each test starts dry.
class SeaTest : public HazardsTest {
  protected:
    void SetUp() override {
        HazardsTest::SetUp();
        RenderSettings::fog = false;  // the level began without fog
        RenderSettings::fogColor = kFog;
        RenderSettings::fogDensity = 0.002f;
        RenderSettings::ambientLight = kAmbient;
        eng::GameObject* sea = world().CreateObject("Sea");
        sea->transform().SetPosition(Vector3(0, 10, 0));
        sea_ = sea->AddComponent<SeaScript>();
        camera().SetPosition(Vector3(0, 40, 0));
        creature_->transform().SetPosition(Vector3(0, 40, 0));
        Frames(1);
    }
    // Colour, density and ambient light must return to the values of SetUp. The fog switch is the
    // exception: it began false and is expected to be true here.
    static void ExpectLookOfTheLevel() {
        EXPECT_EQ(RenderSettings::fogColor, kFog);
        EXPECT_FLOAT_EQ(RenderSettings::fogDensity, 0.002f);
        EXPECT_EQ(RenderSettings::ambientLight, kAmbient);
        EXPECT_TRUE(RenderSettings::fog);
    }
    SeaScript* sea_ = nullptr;
};

TEST_F(SeaTest, TheCameraGoingUnderTurnsTheSeaOverOnceAndComingUpRestoresTheLevelsLook) {
    EXPECT_FALSE(sea_->pUnderwater);
    camera().SetPosition(Vector3(0, 9, 0));
    Frames(1);
    EXPECT_TRUE(sea_->pUnderwater);
    // The angle between the two rotations is compared, with a tolerance, because a half turn built
    // from floats is not exact to the last bit.
    EXPECT_NEAR(eng::Quaternion::Angle(sea_->transform().rotation(), eng::Quaternion::Euler(180, 0, 0)), 0,
                0.01f);
    EXPECT_EQ(RenderSettings::fogColor, Color(0.3f, 0.7f, 0.8f, 1));
    EXPECT_FLOAT_EQ(RenderSettings::fogDensity, 0.01f);
    EXPECT_TRUE(RenderSettings::fog);
    Frames(5);  // staying under does not apply it again
    EXPECT_FLOAT_EQ(RenderSettings::fogDensity, 0.01f);
    EXPECT_EQ(RenderSettings::fogColor, Color(0.3f, 0.7f, 0.8f, 1));

    camera().SetPosition(Vector3(0, 10, 0));  // at the surface counts as above
    Frames(1);
    EXPECT_FALSE(sea_->pUnderwater);
    EXPECT_EQ(sea_->transform().rotation(), eng::Quaternion::identity());
    ExpectLookOfTheLevel();
    EXPECT_EQ(sun_->color, kSun);
}

TEST_F(SeaTest, ACreatureUnderWaterDrownsAtTwentyAPointsSecondForSixSecondsAndDarkensTheGarden) {
    GoodyScript::gLives = 1000;  // lives enough to outlast the allowance
    creature_->transform().SetPosition(Vector3(0, 5, 0));
    Frames(1);
    EXPECT_TRUE(SeaScript::gGoodyUnderWater);
    EXPECT_EQ(GUIScript::gDeathReason, "...a watery end...");
    EXPECT_EQ(GoodyScript::gKiller.Get(), creature_);
    // With the frame above this makes 150 frames of 0.02 s, so 3 s at 20 points each: 1000 - 60 =
    // 940.
    Frames(149);  // three seconds under
    EXPECT_NEAR(GoodyScript::gLives, 940, 0.05f);
    EXPECT_LT(RenderSettings::ambientLight.r, kAmbient.r * 0.5f);
    EXPECT_LT(sun_->color.r, 0.7f);
    Frames(200);  // seven seconds: the allowance ran out at six
    const float spent = GoodyScript::gLives;
    // One frame costs 20 * 0.02 = 0.4 points, so the tolerance of 0.5 lets the allowance end one
    // frame early or late.
    EXPECT_NEAR(spent, 880, 0.5f);  // 120 points, give or take the last frame's rounding
    const Color dark = RenderSettings::ambientLight, sun = sun_->color;
    Frames(50);
    EXPECT_EQ(GoodyScript::gLives, spent) << "no more harm once the allowance is spent";
    EXPECT_EQ(RenderSettings::ambientLight, dark);
    EXPECT_EQ(sun_->color, sun);

    creature_->transform().SetPosition(Vector3(0, 12, 0));
    Frames(1);
    EXPECT_FALSE(SeaScript::gGoodyUnderWater);
    // Coming up refills the timer at once, not gradually, which is what the second dive below
    // relies on.
    EXPECT_FLOAT_EQ(sea_->pTimer, SeaScript::kDrowningTime);
    ExpectLookOfTheLevel();
    EXPECT_EQ(sun_->color, kSun);
    // A new dive has the whole allowance again.
    creature_->transform().SetPosition(Vector3(0, 5, 0));
    // 50 frames are one second, so 20 points. Without the refill the lives would stay at spent.
    Frames(50);
    EXPECT_NEAR(GoodyScript::gLives, spent - 20, 0.5f);
}

TEST_F(SeaTest, DrowningKillsWithinTheAllowanceAndHurtsNoMoreOnceDead) {
    creature_->transform().SetPosition(Vector3(0, 5, 0));
    // At 0.4 points a frame, 100 lives last about 250 frames, or 5 s, inside the six-second
    // allowance. If the harm went on after death, the remaining ten or so frames would take the
    // lives to about -4, below the -1 checked here.
    Frames(260);
    EXPECT_GT(GoodyScript::gDead, 0);
    EXPECT_GT(GoodyScript::gLives, -1) << "the death view stops the harm";
    EXPECT_EQ(GUIScript::gDeathReason, "...a watery end...");
}

TEST_F(ButterflyTest, AButterflyUnderWaterCannotSteer) {
    // This test runs on another fixture, so its light takes the name that HazardsTest gives to its
    // sun.
    world().Find("Sun")->SetName("Directional light");
    eng::GameObject* sea = world().CreateObject("Sea");
    // The sea starts far below the butterfly, to show first that the held key does steer when dry.
    sea->transform().SetPosition(Vector3(0, -1000, 0));
    sea->AddComponent<SeaScript>();
    Key(eng::KeyCode::W, true);
    Frames(2);
    EXPECT_TRUE(GoodyScript::gFwds);
    // The surface is lifted over the butterfly while W stays down, so the loss of gFwds comes from
    // the water and not from a released key.
    sea->transform().SetPosition(me().position() + Vector3(0, 50, 0));
    Frames(2);
    EXPECT_TRUE(SeaScript::gGoodyUnderWater);
    EXPECT_FALSE(GoodyScript::gFwds);
    Key(eng::KeyCode::W, false);
    // HazardsTest::TearDown does not run for this fixture, and gGoodyUnderWater is still true
    // here, so the sea's statics are reset by hand.
    SeaScript::ResetStatics();
}

}  // namespace
