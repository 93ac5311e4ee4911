// The game core: its state machine, the butterfly made once its level is loaded, the age stamp,
// resources by path, and the sound, angle and wing helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "tests/game/GameFixture.h"

namespace {

using game::GameScript;

// Counts living objects only, so one that is destroyed but still listed does not hide or fake a
// second butterfly.
int CountNamed(const char* name) {
    int n = 0;
    for (const auto& o : eng::World::Get().objects())
        if (o->name() == name && o->IsAlive()) ++n;
    return n;
}

// A core in a world with a title scene and one level, the butterfly template registered.
class GameScriptTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        eng::Time::SetFixedFrameTime(1.0f / 60);
        // The scenes and the prefab must be registered before the load below, because the core
        // looks them up as it starts. The two frames then open "splash" and, at the core's
        // request, "titles". The fixed step of 1/60 s lets tests measure time in frames.
        eng::World::RegisterScene("splash",
                                  [](eng::World& w) { w.CreateObject("Core")->AddComponent<GameScript>(); });
        eng::World::RegisterScene("titles", [](eng::World& w) { w.CreateObject("Title"); });
        eng::World::RegisterScene("Old Sycamore", [](eng::World& w) { w.CreateObject("Ground"); });
        eng::Resources::RegisterPrefab("Prefabs/ButterflyPrefab",
                                       [](eng::World& w) { return w.CreateObject("Butterfly"); });
        world().LoadScene("splash");
        Frames(2);
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i)
            eng::World::Get().Frame();
    }
};

TEST_F(GameScriptTest, SplashLoadsTheTitlesAndTheCoreSurvives) {
    EXPECT_EQ(world().activeSceneName(), "titles");
    ASSERT_NE(GameScript::gThis, nullptr);
    EXPECT_EQ(world().Find("Core"), &GameScript::gThis->gameObject());
    EXPECT_EQ(GameScript::gState, "");
    EXPECT_NE(GameScript::gButterflyPrefab, nullptr);
    EXPECT_EQ(GameScript::gLeafPrefab, nullptr);  // not registered: left empty
}

TEST_F(GameScriptTest, TextsOutsideTheMachineLeaveItIdle) {
    GameScript::gLevel = "Old Sycamore";
    // Matching is exact, so "loadlevel" does not act as "LoadLevel". gLevel names a real scene
    // here, so a load started by mistake would show in the active scene name.
    for (const char* state :
         {"play", "Waiting", "waiting", "moo", "Choose Room", "wait", "Play", "loadlevel"}) {
        GameScript::gState = state;
        Frames(3);
        EXPECT_EQ(GameScript::gState, state);
        EXPECT_EQ(world().activeSceneName(), "titles") << state;
        EXPECT_EQ(CountNamed("GoodyButterfly"), 0) << state;
    }
}

TEST_F(GameScriptTest, LoadLevelResetsLoadsTheSceneAndWaits) {
    // Emptied first, so that finding it set again proves the state reloads the prefab.
    GameScript::gButterflyPrefab.reset();
    GameScript::gLevel = "Old Sycamore";
    GameScript::gState = "LoadLevel";
    // The state moves on in the frame that requests the load, while the scene itself opens one
    // frame later. Code that sees "wait" can therefore still be in the old scene.
    Frames(1);
    EXPECT_EQ(GameScript::gState, "wait");
    EXPECT_NE(GameScript::gButterflyPrefab, nullptr);  // reloaded by the reset
    Frames(1);
    EXPECT_EQ(world().activeSceneName(), "Old Sycamore");
    EXPECT_NE(world().Find("Core"), nullptr);
}

TEST_F(GameScriptTest, MakeGoodyWaitsForTheLevelAndMakesExactlyOneButterfly) {
    GameScript::gLevel = "Old Sycamore";
    GameScript::gState = "Make Goody";
    // The active scene is still "titles", which differs from gLevel, so the state must hold
    // without making anything.
    Frames(5);  // the level is not loaded: it waits
    EXPECT_EQ(GameScript::gState, "Make Goody");
    EXPECT_EQ(CountNamed("GoodyButterfly"), 0);

    // Requested now, the level loads at the start of the next frame; the core acts in that frame.
    world().LoadScene("Old Sycamore");
    EXPECT_EQ(CountNamed("GoodyButterfly"), 0);
    Frames(1);
    EXPECT_EQ(CountNamed("GoodyButterfly"), 1);
    EXPECT_EQ(GameScript::gState, "Play");
    // Extra frames would expose a second butterfly if the state were acted on again after the
    // first.
    Frames(10);
    EXPECT_EQ(CountNamed("GoodyButterfly"), 1);
    ASSERT_TRUE(GameScript::LocalCreatureExists());
    EXPECT_EQ(GameScript::gGoody->transform().position(), GameScript::kGoodyStart);
    EXPECT_EQ(GameScript::gTime, 0);  // no connection: age stamp 0
}

TEST_F(GameScriptTest, AgeStampIsWholeSecondsWithoutSign) {
    struct Case {
        std::int32_t ms, seconds;
    };
    // The fraction is dropped towards zero and then the sign: -2500 gives 2 and -999 gives 0.
    // INT32_MIN has no positive counterpart in 32 bits, so its sign can't be removed before the
    // division by 1000.
    for (const Case& c : {Case{-2500, 2}, Case{1999, 1}, Case{0, 0}, Case{999, 0}, Case{-999, 0},
                          Case{INT32_MIN, 2147483}, Case{INT32_MAX, 2147483}})
        EXPECT_EQ(GameScript::AgeStamp(c.ms), c.seconds) << c.ms;
}

TEST_F(GameScriptTest, ClampAngleFoldsOnceThenClamps) {
    struct Case {
        float angle, min, max, out;
    };
    // One turn of 360 is added or taken off at most once, then the range applies. So -800 becomes
    // -440 and stays there within ±1000, and 720 becomes 360, while 200 needs no fold and is cut
    // to 90.
    for (const Case& c : {Case{370, -90, 90, 10}, Case{-370, -90, 90, -10}, Case{-720, -360, 360, -360},
                          Case{-800, -1000, 1000, -440}, Case{45, -90, 90, 45}, Case{200, -90, 90, 90},
                          Case{720, -1000, 1000, 360}})
        EXPECT_FLOAT_EQ(GameScript::ClampAngle(c.angle, c.min, c.max), c.out) << c.angle;
}

TEST_F(GameScriptTest, WingChangeSwapsTheFourWingPartsOnly) {
    // Every mesh is a separate object, so comparing pointers tells exactly which shape and part
    // was assigned. The fifth part of each shape has no wing to go to.
    for (int shape = 0; shape < 5; ++shape)
        for (int part = 0; part < 5; ++part)
            GameScript::gThis->pW[shape].push_back(std::make_shared<eng::Mesh>());

    eng::GameObject* model = world().CreateObject("Model");
    eng::GameObject* body = world().CreateObject("body");
    body->transform().SetParent(&model->transform());
    auto* bodyFilter = body->AddComponent<eng::MeshFilter>();
    auto bodyMesh = std::make_shared<eng::Mesh>();
    bodyFilter->SetSharedMesh(bodyMesh);
    std::vector<eng::MeshFilter*> wings;
    // The order matters: a name's position here is the index of its mesh within a shape, which the
    // check after the change relies on.
    for (const char* name : {"leftwing", "leftwingrear", "rightwing", "rightwingrear"}) {
        eng::GameObject* w = world().CreateObject(name);
        w->transform().SetParent(&body->transform());  // deeper than a direct child
        wings.push_back(w->AddComponent<eng::MeshFilter>());
    }

    // Shapes are numbered from 1, so shape 3 reads pW[2].
    GameScript::WingChange(3, *model);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(wings[i]->sharedMesh(), GameScript::gThis->pW[2][i]) << i;
    EXPECT_EQ(bodyFilter->sharedMesh(), bodyMesh);

    // A number outside 1 to 5 clears the wings instead of keeping the old ones. Shape 1 is put on
    // before each bad number, so an empty mesh can only come from the bad call.
    for (int bad : {0, 6, -1}) {
        GameScript::WingChange(1, *model);
        GameScript::WingChange(bad, *model);
        for (eng::MeshFilter* w : wings)
            EXPECT_EQ(w->sharedMesh(), nullptr) << bad;
    }
    EXPECT_EQ(bodyFilter->sharedMesh(), bodyMesh);

    // A model with no parts of the four names must come through unchanged, its own mesh included.
    eng::GameObject* bare = world().CreateObject("Bare");
    auto* bareFilter = bare->AddComponent<eng::MeshFilter>();
    bareFilter->SetSharedMesh(bodyMesh);
    GameScript::WingChange(3, *bare);
    EXPECT_EQ(bareFilter->sharedMesh(), bodyMesh);
}

TEST_F(GameScriptTest, PlaySoundFollowsItsTransformWithPitchesOneToOneNine) {
    // 4410 mono samples at 44100 per second last 0.1 s, the length the lifetime check at the end
    // counts on.
    auto clip = eng::AudioClip::Create("beep", std::vector<float>(4410, 0.1f), 1, 44100);
    eng::GameObject* flyer = world().CreateObject("Flyer");
    flyer->transform().SetPosition({5, 6, 7});

    // The sound object becomes a child of the flyer, which is what makes it move along. With the
    // last argument false the pitch stays at 1.
    eng::GameObject* plain = GameScript::PlaySound(clip, flyer->transform(), false);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->name(), "tempsound");
    EXPECT_EQ(plain->transform().parent(), &flyer->transform());
    EXPECT_EQ(plain->transform().position(), eng::Vector3(5, 6, 7));
    auto* source = plain->GetComponent<eng::AudioSource>();
    EXPECT_FLOAT_EQ(source->pitch(), 1.0f);
    EXPECT_FLOAT_EQ(source->dopplerLevel(), 0.0f);

    // Rounding pitch times ten turns each step into a whole number from 10 to 19, free of float
    // error. The bound of 1.95 allows for that error yet still rejects 2.0. With 400 draws,
    // missing one of ten equally likely steps is practically impossible.
    std::set<int> tenths;
    for (int i = 0; i < 400; ++i) {
        eng::GameObject* s = GameScript::PlaySound(clip, flyer->transform(), true);
        const float pitch = s->GetComponent<eng::AudioSource>()->pitch();
        EXPECT_GE(pitch, 1.0f - 1e-6f);
        EXPECT_LT(pitch, 1.95f);
        tenths.insert(static_cast<int>(std::lround(pitch * 10)));
    }
    EXPECT_EQ(tenths.size(), 10u);  // 1.0 … 1.9, all reachable, 2.0 never

    // This variant has no parent: it takes the flyer's position once and stays there.
    eng::GameObject* simple = GameScript::PlaySoundSimple(clip, flyer->transform(), false);
    EXPECT_EQ(simple->transform().parent(), nullptr);
    EXPECT_EQ(simple->transform().position(), eng::Vector3(5, 6, 7));
    EXPECT_FLOAT_EQ(simple->GetComponent<eng::AudioSource>()->volume(), 1.5f);
    EXPECT_FLOAT_EQ(simple->GetComponent<eng::AudioSource>()->spatialBlend(), 1.0f);

    // Gone once the clip (0.1 s) and the 0.1 s margin are over.
    eng::Ref<eng::GameObject> watch = simple;
    // Six frames of 1/60 s make 0.1 s, half of the 0.2 s lifetime. Ten more bring it to about 0.27
    // s, and the reference turns false once the object is gone.
    Frames(6);
    EXPECT_TRUE(watch);
    Frames(10);
    EXPECT_FALSE(watch);
    // Without a clip no object is made, so callers have to expect null.
    EXPECT_EQ(GameScript::PlaySound(nullptr, flyer->transform(), true), nullptr);
}

}  // namespace
