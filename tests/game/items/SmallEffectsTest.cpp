// The small world effects: munch holes, fireworks, hearts, sugar skulls, title butterflies and the
// ribbon trail.
#include <gtest/gtest.h>

#include "engine/core/Object.h"

#include <cmath>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationState.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "game/items/FireworksScript.h"
#include "game/items/HeartScript.h"
#include "game/items/HoleMunchScript.h"
#include "game/items/IntroButterflyScript.h"
#include "game/items/SugarSkullScript.h"
#include "game/items/Trail.h"
#include "tests/game/player/PlayersFixture.h"

namespace {

// A quarter second is exact in binary, so timers here land on their ends without rounding.
constexpr float kFrame = 0.25f;

class SmallEffectsTest : public PlayersTest {
  protected:
    void SetUp() override {
        PlayersTest::SetUp();
        eng::Time::SetFixedFrameTime(kFrame);
    }
    bool Exists(const char* name) const {
        for (const auto& o : eng::World::Get().objects())
            if (o->name() == name) return true;
        return false;
    }
};

TEST_F(SmallEffectsTest, AMunchHoleGoesInTheFirstFrameAtOrAfterTwentySeconds) {
    world().CreateObject("Hole")->AddComponent<game::HoleMunchScript>();
    Frames(79);
    EXPECT_TRUE(Exists("Hole"));
    Frames(1);
    EXPECT_FALSE(Exists("Hole"));
}

TEST_F(SmallEffectsTest, FireworksTinkleOnceWhereTheyStart) {
    auto* fireworks = world().CreateObject("Fireworks")->AddComponent<game::FireworksScript>();
    fireworks->pTinkles =
        std::make_shared<eng::AudioClip>("tinkles", std::vector<float>(4410, 0.1f), 1, 44100);
    fireworks->transform().SetPosition({4, 5, 6});
    Frames(1);
    int sounds = 0;
    for (const auto& o : world().objects())
        if (o->name() == "tempsound") {
            ++sounds;
            EXPECT_EQ(o->transform().position(), eng::Vector3(4, 5, 6));
        }
    EXPECT_EQ(sounds, 1);
    Frames(2);
    EXPECT_FALSE(Exists("tempsound")) << "the sound object goes after its clip";
}

TEST_F(SmallEffectsTest, AHeartTurnsAndRises) {
    auto* heart = world().CreateObject("Heart")->AddComponent<game::HeartScript>();
    Frames(4);
    EXPECT_NEAR(heart->transform().position().y, 5, 1e-4);
    EXPECT_NEAR(eng::Quaternion::Angle(heart->transform().rotation(), eng::Quaternion::Euler(0, 5, 0)), 0,
                0.05f);
}

TEST_F(SmallEffectsTest, ASugarSkullIsThrownBackUpEveryTwentySeconds) {
    eng::GameObject* skull = world().CreateObject("Skull");
    skull->AddComponent<eng::Rigidbody>();
    auto* script = skull->AddComponent<game::SugarSkullScript>();
    std::vector<int> throws;
    for (int frame = 1; frame <= 250; ++frame) {
        Frames(1);
        if (frame == 1) {
            EXPECT_GT(skull->transform().position().y, 990);
        }
        const eng::Vector3 p = skull->transform().position();
        if (script->pTimer != game::SugarSkullScript::kReposSeconds) continue;
        throws.push_back(frame);
        EXPECT_NEAR(p.y, 1000, 1) << frame;
        EXPECT_TRUE(p.x >= -1200 && p.x < 1200 && p.z >= -1200 && p.z < 1200) << frame;
    }
    // Thrown at the start (frame 1 counts the first quarter down at once), then every time the 20 s
    // have run out: 80 frames of countdown, then the throw.
    EXPECT_EQ(throws, (std::vector<int>{81, 162, 243}));
    EXPECT_LT(skull->transform().position().y, 1000) << "it falls in between";
}

TEST_F(SmallEffectsTest, TitleButterfliesIdleOutOfStep) {
    content::AddTitleButterflies(world());
    Frames(1);
    std::vector<float> speeds;
    for (auto* intro : world().FindObjectsOfType<game::IntroButterflyScript>())
        speeds.push_back(intro->gameObject().GetComponent<eng::Animation>()->GetState("idle")->speed());
    ASSERT_GE(speeds.size(), 2u);
    for (float s : speeds)
        EXPECT_TRUE(s >= 0.1f && s <= 2.0f) << s;
    EXPECT_NE(speeds[0], speeds[1]);
    EXPECT_FALSE(world().FindObjectsOfType<game::Trail>().empty()) << "each title butterfly trails a ribbon";
}

class TrailTest : public SmallEffectsTest {
  protected:
    game::Trail* trail_ = nullptr;
    void SetUp() override {
        SmallEffectsTest::SetUp();
        trail_ = world().CreateObject("Comet")->AddComponent<game::Trail>();
        auto material = std::make_shared<eng::Material>(eng::ShaderKind::Additive, "ribbon");
        material->SetColor("_TintColor", eng::Color(1, 1, 1, 0.5f));
        trail_->material = material;
        trail_->lifeTime = 2;
    }
    void MoveBy(const eng::Vector3& step, int frames) {
        for (int i = 0; i < frames; ++i) {
            trail_->transform().SetPosition(trail_->transform().position() + step);
            Frames(1);
        }
    }
};

TEST_F(TrailTest, StandingStillKeepsTwoPointsAndRenewsTheNewest) {
    Frames(3);
    ASSERT_EQ(trail_->pointCount(), 2u);
    EXPECT_DOUBLE_EQ(trail_->point(0).timeCreated, eng::Time::time);
    EXPECT_LT(trail_->point(1).timeCreated, eng::Time::time);
    EXPECT_EQ(trail_->mesh()->vertices().size(), 4u);
    EXPECT_EQ(trail_->ribbonMaterial()->GetColor("_TintColor").a, 0.5f) << "a private copy, not the setting";
    EXPECT_NE(trail_->ribbonMaterial(), trail_->material);
}

TEST_F(TrailTest, MovingAddsPointsThatAgeAwayAndALongTrailCoarsens) {
    // Two units a frame is beyond the largest gap: a point every frame.
    MoveBy({2, 0, 0}, 5);
    EXPECT_EQ(trail_->pointCount(), 6u);
    const auto& vertices = trail_->mesh()->vertices();
    ASSERT_EQ(vertices.size(), 12u);
    // Each point is a pair across its own up axis, one unit wide by default.
    EXPECT_NEAR((vertices[0] - vertices[1]).magnitude(), 1, 1e-4);
    const auto& colours = trail_->mesh()->colors32();
    EXPECT_GT(colours.front().a, colours.back().a) << "older points fade";
    // Gaps are measured from the second-newest point: the first small step still opens a new
    // point, the next ones only drag it along.
    MoveBy({0.05f, 0, 0}, 3);
    EXPECT_EQ(trail_->pointCount(), 7u);
    EXPECT_NEAR(trail_->point(0).position.x, 10.15f, 1e-4);
    // After the life time the old points are gone, newest kept.
    Frames(12);
    EXPECT_LE(trail_->pointCount(), 2u);
    const float before = trail_->maxVertexDistance;
    trail_->optimizeCount = 3;
    MoveBy({5, 0, 0}, 6);
    EXPECT_GT(trail_->maxVertexDistance, before);
    EXPECT_GT(trail_->optimizeCount, 3);
}

TEST_F(TrailTest, StoppingEmissionFadesOutForGoodAndRemovesTheTrail) {
    // A long life makes the fade last several frames (alpha 0.5 falls by 1 / (0.5 * 8) a second).
    trail_->lifeTime = 8;
    eng::Ref<game::Trail> trail(trail_);
    MoveBy({2, 0, 0}, 3);
    trail->emit = false;
    Frames(1);
    EXPECT_LT(trail->ribbonMaterial()->GetColor("_TintColor").a, 0.5f);
    trail->emit = true;
    Frames(1);
    ASSERT_TRUE(trail) << "still fading";
    EXPECT_FALSE(trail->emit) << "once stopped it stays stopped";
    Frames(20);
    EXPECT_FALSE(trail);
    EXPECT_FALSE(Exists("Trail"));
    EXPECT_TRUE(world().FindObjectsOfType<game::Trail>().empty());
}

}  // namespace
