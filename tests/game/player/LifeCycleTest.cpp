// The life cycle under the real physics: the caterpillar glued to flat, sloping, upright and
// overhanging surfaces, its body trail, bites and leaf bar, the change to a pupa, the pupa's wing
// choice and the hatching butterfly; and the remote caterpillar's and pupa's behaviour.
#include <gtest/gtest.h>

#include <cmath>

#include "content/players/LifeCycleTemplates.h"
#include "content/players/PlayerContent.h"
#include "content/testscenes/CaterpillarTestScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/net/Value.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture2D.h"
#include "game/items/FlowerScript.h"
#include "game/items/HoleMunchScript.h"
#include "game/net/GameProtocol.h"
#include "game/net/MUSScript.h"
#include "game/player/CatepillarNoGoodyScript.h"
#include "game/player/CatepillarScript.h"
#include "game/player/CreatureSkin.h"
#include "game/player/GoodyScript.h"
#include "game/player/PupaScript.h"
#include "game/player/SegmentTrail.h"
#include "game/remote/BaddyCaterpillarScript.h"
#include "game/remote/BaddyPupaScript.h"
#include "game/remote/BaddyScript.h"
#include "tests/game/GameFixture.h"

namespace {

using eng::Quaternion;
using eng::Vector3;
using game::CatepillarScript;
using game::GameScript;
using game::GoodyScript;
using game::PupaScript;
using game::SegmentTrail;

// ---- The trail, the bites and the unlock table, on their own ------------------------------------

SegmentTrail StraightTrail(int segments, float dist) {
    SegmentTrail trail;
    trail.dist = dist;
    for (int i = 0; i <= segments; ++i)
        trail.points.push_back(Vector3(0, 0, -dist * static_cast<float>(i)));
    return trail;
}

TEST(SegmentTrailTest, LaysOnePointPerStepAndFillsInTheStepsOfALateOrJumpingHead) {
    struct Case {
        const char* what;
        float ahead;  // how far the head point is ahead of the newest point
        bool laid;
        float into;
    };
    for (const Case& c :
         {Case{"under one step", 0.2f, false, 0.2f}, Case{"exactly one step", 0.25f, true, 0.0f},
          Case{"one and a half steps", 0.375f, true, 0.125f}, Case{"a jump of six steps", 1.5f, true, 0.0f},
          Case{"a jump past the whole body", 40.0f, true, 0.0f}}) {
        SegmentTrail trail = StraightTrail(10, 0.25f);
        const SegmentTrail::Step step = trail.Advance(Vector3(0, 0, c.ahead));
        EXPECT_EQ(step.laid, c.laid) << c.what;
        EXPECT_NEAR(step.into, c.into, 1e-4f) << c.what;
        ASSERT_EQ(trail.points.size(), 11u) << c.what;
        if (c.laid) {
            EXPECT_EQ(trail.points.front(), Vector3(0, 0, c.ahead)) << c.what;
        }
        // However far the head got, no two neighbouring points are more than two steps apart
        // (the body never stretches over the gap) and they stay in order along the way.
        for (std::size_t i = 1; i < trail.points.size(); ++i) {
            const float gap = trail.points[i - 1].z - trail.points[i].z;
            EXPECT_GT(gap, 0) << c.what << " point " << i;
            EXPECT_LT(gap, 2 * 0.25f + 1e-4f) << c.what << " point " << i;
        }
    }
}

TEST(SegmentTrailTest, TenSegmentsSitBetweenElevenPointsAndKeepTheirFacingWhereThereIsNoDirection) {
    const SegmentTrail trail = StraightTrail(10, 0.25f);
    // The last segment lies between points 10 and 9.
    EXPECT_EQ(trail.SegmentPosition(9, 0.5f), Vector3(0, 0, -0.25f * 9.5f));
    EXPECT_EQ(trail.SegmentPosition(0, 0), trail.points[1]);
    Quaternion facing = Quaternion::identity();
    ASSERT_TRUE(trail.SegmentFacing(3, Vector3(0, 0, 0.1f), 0.5f, facing));
    EXPECT_NEAR((facing * Vector3::forward() - Vector3::forward()).magnitude(), 0, 1e-4f);
    // A head standing on its newest point gives segment 0 no direction: its facing is kept.
    const Quaternion kept = Quaternion::Euler(0, 40, 0);
    facing = kept;
    EXPECT_FALSE(trail.SegmentFacing(0, trail.points[0], 0.5f, facing));
    EXPECT_EQ(facing, kept);
    EXPECT_FALSE(trail.SegmentFacing(10, Vector3::zero(), 0.5f, facing));  // no segment 10
    EXPECT_LE(SegmentTrail::WaveLift(-1.96f, 0.25f), 0.125f);
}

TEST(PupaUnlockTest, EveryShapeOpensOnlyWhenBothItsLeafAndUpvoteCountsAreReached) {
    struct Case {
        int leaves, upvotes;
        bool open[5];
    };
    for (const Case& c :
         {Case{0, 0, {true, false, false, false, false}}, Case{10, 4, {true, false, false, false, false}},
          Case{9, 5, {true, false, false, false, false}}, Case{10, 5, {true, true, false, false, false}},
          Case{30, 9, {true, true, false, false, false}}, Case{30, 10, {true, true, true, false, false}},
          Case{99, 50, {true, true, true, false, false}}, Case{100, 20, {true, true, true, true, false}},
          Case{499, 1000, {true, true, true, true, false}}, Case{500, 49, {true, true, true, true, false}},
          Case{500, 50, {true, true, true, true, true}}}) {
        for (int wing = 1; wing <= 5; ++wing)
            EXPECT_EQ(PupaScript::Unlocked(wing, c.leaves, c.upvotes), c.open[wing - 1])
                << "wing " << wing << " with " << c.leaves << " leaves and " << c.upvotes << " upvotes";
        EXPECT_FALSE(PupaScript::Unlocked(0, c.leaves, c.upvotes));
        EXPECT_FALSE(PupaScript::Unlocked(6, c.leaves, c.upvotes));
    }
}

// A blend of two wings can be black and clear all over (one like wing taken from another) or lose
// its alpha on the way through the room: worn as it is, the caterpillar is one black shape and the
// cocoon black as well. The skin keeps bright colours and gives dark or clear ones the body's own.
TEST(CreatureSkinTest, DarkOrClearPicturesFallBackToTheBodysColourAndBrightOnesShow) {
    using game::CreatureSkin;
    struct Case {
        const char* what;
        eng::Color picture;
        bool showsPicture;
    };
    for (const Case& c : {Case{"black and clear", eng::Color(0, 0, 0, 0), false},
                          Case{"black without alpha", eng::Color(0, 0, 0, 1), false},
                          Case{"bright orange but clear", eng::Color(0.9f, 0.5f, 0.1f, 0), false},
                          Case{"bright orange", eng::Color(0.9f, 0.5f, 0.1f, 1), true}}) {
        SCOPED_TRACE(c.what);
        auto picture = std::make_shared<eng::Texture2D>(4, 2, false);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                picture->SetPixel(x, y, c.picture);
        const auto body = CreatureSkin::Caterpillar(picture);
        const auto cocoon = CreatureSkin::Cocoon(picture);
        ASSERT_TRUE(body && cocoon);
        ASSERT_EQ(body->width(), 4);
        const eng::Color b = body->GetPixel(3, 1), k = cocoon->GetPixel(3, 1);
        EXPECT_FLOAT_EQ(b.a, 1);
        EXPECT_FLOAT_EQ(k.a, 1);
        const eng::Color& expected = c.showsPicture ? c.picture : CreatureSkin::kCaterpillarBody;
        EXPECT_NEAR(b.r, expected.r, 0.1f);
        EXPECT_NEAR(b.g, expected.g, 0.1f);
        EXPECT_NEAR(b.b, expected.b, 0.1f);
        // The cocoon is never darker than its floor, so its green tint always shows.
        EXPECT_GE(std::min({k.r, k.g, k.b}), CreatureSkin::kCocoonFloor - 0.01f);
        EXPECT_EQ(eng::Color32(picture->GetPixel(0, 0)), eng::Color32(c.picture)) << "the picture is left as it was";
    }
    EXPECT_EQ(CreatureSkin::Caterpillar(nullptr), nullptr);
}

// ---- In a small world with real physics ----------------------------------------------------------

class LifeCycleTest : public GameTest {
  protected:
    static constexpr float kStep = 0.02f;

    void SetUp() override {
        GameTest::SetUp();
        Reset();
        eng::Time::SetFixedFrameTime(kStep);
        content::RegisterPlayerTemplates();
        content::RegisterLifeCycleTemplates();
        eng::World::RegisterScene("meadow", [](eng::World& w) {
            eng::GameObject* cam = w.CreateObject("Main Camera");
            cam->SetTag("MainCamera");
            cam->AddComponent<eng::Camera>();
        });
        world().LoadScene("meadow");
        Frames(1);
        GameScript::gButterflyPrefab = eng::Resources::Load<eng::Prefab>("Prefabs/ButterflyPrefab");
        GameScript::gCaterpillarPrefab = eng::Resources::Load<eng::Prefab>("Prefabs/CaterpillarPrefab");
        GameScript::gPupaPrefab = eng::Resources::Load<eng::Prefab>("Prefabs/PupaPrefab");
        GameScript::gCaterpillarSegment =
            eng::Resources::Load<eng::Prefab>("Prefabs/CaterpillarSegmentPrefab");
        GameScript::gMunchHole = eng::Resources::Load<eng::Prefab>("Prefabs/MunchHolePrefab");
        GameScript::gBaddyCaterpillarPrefab =
            eng::Resources::Load<eng::Prefab>("Prefabs/BaddyCaterpillarPrefab");
        GameScript::gBaddyPupaPrefab = eng::Resources::Load<eng::Prefab>("Prefabs/BaddyPupaPrefab");
        GameScript::gState = "Play";
        GameScript::gModus = "butterfly";
    }
    void TearDown() override {
        GameTest::TearDown();
        Reset();
    }
    static void Reset() {
        GoodyScript::ResetStatics();
        game::BaddyScript::ResetBaddies();
        eng::Input::Reset();
        eng::Physics::Reset();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i)
            eng::World::Get().Frame();
    }
    static void Key(eng::KeyCode key, bool down) {
        eng::InputEvent e;
        e.type = down ? eng::InputEvent::Type::KeyDown : eng::InputEvent::Type::KeyUp;
        e.key = key;
        eng::Input::Apply(e);
    }
    // A solid slab of `size` at `centre`, turned by `rotation`; tagged when a tag is given.
    static eng::GameObject* Slab(const Vector3& centre, const Vector3& size, const Quaternion& rotation,
                                 const char* tag = nullptr) {
        eng::GameObject* slab = eng::World::Get().CreateObject("Slab");
        slab->transform().SetPositionAndRotation(centre, rotation);
        slab->AddComponent<eng::BoxCollider>()->SetSize(size);
        if (tag) slab->SetTag(tag);
        return slab;
    }
    CatepillarScript* MakeCaterpillar(const Vector3& at,
                                      const Quaternion& rotation = Quaternion::identity()) {
        eng::GameObject* made = world().Instantiate(*GameScript::gCaterpillarPrefab, at, rotation);
        GameScript::gGoody = made;
        Frames(1);
        return made->GetComponent<CatepillarScript>();
    }
};

TEST_F(LifeCycleTest, TheCaterpillarStaysGluedToFlatSlopingUprightAndOverhangingSurfaces) {
    struct Case {
        const char* what;
        Vector3 start;
        Vector3 startUp;    // the surface it starts on faces this way
        Vector3 normal;     // the surface it must end up glued to
        Vector3 onSurface;  // a point of that surface
    };
    const Quaternion up30 = Quaternion::Euler(-30, 0, 0);
    for (const Case& c :
         {Case{"on the ground", Vector3(0, 3, -60), Vector3::up(), Vector3::up(), Vector3::zero()},
          Case{"over an edge onto a sloping stem", Vector3(0, 3, -3), Vector3::up(), up30 * Vector3::up(),
               Vector3(0, 0, 3)},
          Case{"on an upright wall", Vector3(79.3f, 10, 0), Vector3::left(), Vector3::left(),
               Vector3(80, 10, 0)},
          Case{"upside down under a petal", Vector3(-80, 19.3f, 0), Vector3::down(), Vector3::down(),
               Vector3(-80, 20, 0)}}) {
        SCOPED_TRACE(c.what);
        world().LoadScene("meadow");
        Frames(1);
        GameScript::gModus = "butterfly";
        Slab(Vector3(0, -0.5f, 0), Vector3(200, 1, 200), Quaternion::identity());  // the ground
        Slab(Vector3(0, 0, 3) + up30 * Vector3(0, -0.5f, 20), Vector3(40, 1, 40),
             up30);                                                                // a slope from z = 3
        Slab(Vector3(80.5f, 10, 0), Vector3(1, 40, 40), Quaternion::identity());   // a wall at x = 80
        Slab(Vector3(-80, 20.5f, 0), Vector3(30, 1, 30), Quaternion::identity());  // a petal overhead
        Frames(1);
        CatepillarScript* cat = MakeCaterpillar(c.start);
        ASSERT_NE(cat, nullptr);
        // Made above the ground, it drops onto it.
        EXPECT_NEAR(cat->transform().position().y, 1.0f, 0.31f);
        const Quaternion onSurface = c.startUp == Vector3::down()
                                         ? Quaternion::Euler(0, 0, 180)
                                         : Quaternion::FromToRotation(Vector3::up(), c.startUp);
        cat->transform().SetPositionAndRotation(c.start, onSurface);
        Key(eng::KeyCode::W, true);
        Frames(120);
        Key(eng::KeyCode::W, false);
        Frames(20);
        const eng::Transform& head = cat->transform();
        EXPECT_GT(Vector3::Dot(head.up(), c.normal), 0.95f);
        const float height = Vector3::Dot(head.position() - c.onSurface, c.normal);
        EXPECT_GT(height, 0.3f);
        EXPECT_LT(height, 1.2f);
        // It crawled, and its body came after it.
        EXPECT_GT(Vector3::Distance(head.position(), c.start), 6);
        EXPECT_LT(Vector3::Distance(cat->pSegments.back()->transform().position(), head.position()), 7);
        EXPECT_EQ(GameScript::gModus, "caterpillar");
    }
}

TEST_F(LifeCycleTest, OnlyCrawlingOverAFlowerBitesAndTheBarGrowsFromTheFirstBiteToThePupa) {
    Slab(Vector3(0, -0.5f, 0), Vector3(40, 1, 40), Quaternion::identity(), "flower");
    eng::GameObject* flower = world().CreateObject("Flower");
    auto* foliage = flower->AddComponent<game::FlowerScript>();
    Frames(1);
    CatepillarScript* cat = MakeCaterpillar(Vector3(0, 3, -15));
    ASSERT_NE(cat, nullptr);
    EXPECT_EQ(cat->pSegments.size(), 10u);
    Frames(50);
    // Standing still on a flower: no new trail points, no bites, but it is eating.
    const int settled = cat->pBites;
    Frames(50);
    EXPECT_EQ(cat->pBites, settled);
    EXPECT_EQ(cat->pAnimName, "eat");

    // Bites: the first counts 0.2 foliage, later ones the flower's own, each twice.
    foliage->pFoliage = 1;
    cat->pLeaf = 0;
    cat->pFlowerScript = nullptr;
    EXPECT_FLOAT_EQ(cat->Bite(foliage), 0.4f);
    EXPECT_FLOAT_EQ(cat->Bite(foliage), 2.0f);
    int bites = 2;
    while (cat->pLeaf <= cat->pMaxLeaf) {
        cat->Bite(foliage);
        ++bites;
    }
    EXPECT_EQ(bites, 63);

    // Crawling: one bite per new trail point, each one a munch hole, until the pupa comes.
    cat->pLeaf = 120;
    Key(eng::KeyCode::W, true);
    for (int i = 0; i < 400 && GameScript::gModus == "caterpillar"; ++i)
        Frames(1);
    Key(eng::KeyCode::W, false);
    EXPECT_GT(world().FindObjectsOfType<game::HoleMunchScript>().size(), 0u);
    EXPECT_EQ(GameScript::gModus, "pupa");
}

TEST_F(LifeCycleTest, ThePupaHatchesAButterflyOfAnOpenShapeOnlyAndADeadCaterpillarReturnsAsAButterfly) {
    Slab(Vector3(0, -0.5f, 0), Vector3(40, 1, 40), Quaternion::identity());
    Frames(1);
    CatepillarScript* cat = MakeCaterpillar(Vector3(0, 3, 0));
    ASSERT_NE(cat, nullptr);
    GoodyScript::ChangeModus("pupa");
    Frames(2);
    auto* pupa = dynamic_cast<PupaScript*>(GoodyScript::gThis);
    ASSERT_NE(pupa, nullptr);
    EXPECT_EQ(GameScript::gModus, "pupa");
    EXPECT_NEAR(pupa->transform().position().y, 0, 0.01f);  // dropped onto the ground
    GameScript::gLeaves = 30;
    GameScript::gUpvotes = 9;
    pupa->Choose(3);  // locked: nothing happens
    Frames(1);
    EXPECT_EQ(GoodyScript::gThis, pupa);
    pupa->Choose(2);
    Frames(2);
    EXPECT_EQ(GameScript::gWing, 2);
    EXPECT_EQ(GameScript::gModus, "butterfly");
    ASSERT_NE(GoodyScript::gThis, nullptr);

    // A caterpillar that dies comes back as a butterfly.
    GoodyScript::ChangeModus("caterpillar");
    Frames(2);
    ASSERT_EQ(GameScript::gModus, "caterpillar");
    GoodyScript::Hurt(1000);
    for (int i = 0; i < 600 && GameScript::gModus != "butterfly"; ++i)
        Frames(1);
    EXPECT_EQ(GameScript::gModus, "butterfly");
    EXPECT_NE(GoodyScript::gThis, nullptr);
    EXPECT_TRUE(world().FindObjectsOfType<CatepillarScript>().empty());
}

// The test scene's caterpillar crawls straight across its flower, whose picture has clear holes on
// that line: it bites only where the picture is not clear, never the ground, and stays what it is.
TEST_F(LifeCycleTest, TheStandAloneCaterpillarCrawlsByTheAxesAndBitesTheFlowerButNotItsHoles) {
    content::RegisterCaterpillarTestScene();
    world().LoadScene(content::kCaterpillarTestScene);
    Frames(1);
    auto scripts = world().FindObjectsOfType<game::CatepillarNoGoodyScript>();
    ASSERT_EQ(scripts.size(), 1u);
    game::CatepillarNoGoodyScript& cat = *scripts.front();
    ASSERT_EQ(cat.pSegments.size(), 10u);
    Key(eng::KeyCode::W, true);
    Frames(300);
    Key(eng::KeyCode::W, false);
    Frames(10);
    EXPECT_GT(cat.transform().position().z, 16) << "it crawled across the whole flower";
    EXPECT_NEAR(cat.transform().position().y, cat.pRideHeight, 0.1f);
    EXPECT_GT(cat.pBites, 10);
    const auto holes = world().FindObjectsOfType<game::HoleMunchScript>();
    EXPECT_EQ(holes.size(), static_cast<std::size_t>(cat.pBites));
    for (const auto* hole : holes) {
        const Vector3 at = hole->transform().position();
        const float r = std::abs(at.z - 8) / 8;  // along the flower's middle line
        EXPECT_LT(r, 1.0f) << "a bite off the flower at z " << at.z;
        EXPECT_FALSE(r > 0.5f && r < 0.65f) << "a bite well inside a clear hole at z " << at.z;
    }
    EXPECT_EQ(GoodyScript::gThis, nullptr);
    EXPECT_EQ(GameScript::gModus, "butterfly");
    // Steered by the axes: right turns it clockwise seen from above.
    const float yaw = cat.transform().eulerAngles().y;
    Key(eng::KeyCode::D, true);
    Frames(30);
    Key(eng::KeyCode::D, false);
    EXPECT_GT(std::fmod(cat.transform().eulerAngles().y - yaw + 360.0f, 360.0f), 20.0f);
}

eng::net::Hashtable RemotePayload(const char* kind, const Vector3& at, float yaw = 30) {
    eng::net::Hashtable data;
    data.Set(game::key::id, std::int32_t{7});
    data.Set(game::key::name, std::string("Bob"));
    data.Set(game::key::type, std::string(kind));
    game::MUSScript::VecToHash(data, at, game::key::pos);
    game::MUSScript::QuatToHash(data, Quaternion::Euler(0, yaw, 0), game::key::rot);
    data.Set(game::key::animation, std::string("eat"));
    return data;
}

// Before it has moved at all, a caterpillar (its own player's or another's) already lies along the
// ground behind its head, each segment a step further back at the head's height.
TEST_F(LifeCycleTest, AnUnmovedCaterpillarLiesAlongTheGroundBehindItsHead) {
    Slab(Vector3(0, -0.5f, 0), Vector3(100, 1, 100), Quaternion::identity());
    Frames(1);
    CatepillarScript* local = MakeCaterpillar(Vector3(-20, 3, 0), Quaternion::Euler(0, 90, 0));
    ASSERT_NE(local, nullptr);
    auto* remote = dynamic_cast<game::BaddyCaterpillarScript*>(
        game::BaddyScript::NewBaddy(RemotePayload("caterpillar", Vector3(20, 0.7f, 0)), true));
    ASSERT_NE(remote, nullptr);
    Frames(5);
    struct Body {
        const char* what;
        const eng::Transform* head;
        const std::vector<eng::Ref<eng::GameObject>>* segments;
        float dist;
    };
    for (const Body& b : {Body{"own", &local->transform(), &local->pSegments, local->pSegDist},
                          Body{"remote", &remote->transform(), &remote->pSegments, remote->pSegDist}}) {
        SCOPED_TRACE(b.what);
        ASSERT_EQ(b.segments->size(), 10u);
        const Vector3 head = b.head->position();
        float last = 0;
        for (std::size_t k = 0; k < b.segments->size(); ++k) {
            const Vector3 at = (*b.segments)[k]->transform().position();
            EXPECT_NEAR(at.y, head.y, 0.3f) << "segment " << k;
            const float behind = -Vector3::Dot(at - head, b.head->forward());
            EXPECT_GT(behind, last + 0.5f * b.dist) << "segment " << k;
            last = behind;
        }
        EXPECT_NEAR(last, 10 * b.dist, 2 * b.dist);
    }
}

TEST_F(LifeCycleTest, ARemoteCaterpillarsBodyFollowsItsHeadAndMunchesWhileTheRemotePupaNeverTurns) {
    Slab(Vector3(0, -0.5f, 0), Vector3(100, 1, 100), Quaternion::identity());
    Frames(1);
    auto* remote = dynamic_cast<game::BaddyCaterpillarScript*>(
        game::BaddyScript::NewBaddy(RemotePayload("caterpillar", Vector3(0, 0.7f, 0)), true));
    ASSERT_NE(remote, nullptr);
    EXPECT_EQ(remote->pSegments.size(), 10u);
    // A late update far ahead: the head glides there and the body follows without stretching.
    remote->NewStuff(RemotePayload("caterpillar", Vector3(0, 0.7f, 20)));
    Frames(30);
    const auto& points = remote->pSegPosList.points;
    ASSERT_EQ(points.size(), 11u);
    for (std::size_t i = 1; i < points.size(); ++i)
        EXPECT_LT(Vector3::Distance(points[i - 1], points[i]), 2 * remote->pSegDist + 1e-3f) << i;
    EXPECT_GT(remote->pMunches, 0);
    const Vector3 tail = remote->pSegments.back()->transform().position();
    EXPECT_GT(tail.z, 5);  // the whole body came along

    // Standing still once the head has reached the received place: no motion, no more munching.
    for (int i = 0; i < 4; ++i) {
        remote->NewStuff(RemotePayload("caterpillar", Vector3(0, 0.7f, 20)));  // still in the room
        Frames(100);
    }
    const int munches = remote->pMunches;
    const Vector3 still = remote->pSegments.front()->transform().position();
    Frames(30);
    EXPECT_EQ(remote->pMunches, munches);
    EXPECT_EQ(remote->pSegments.front()->transform().position(), still);

    auto* pupa = dynamic_cast<game::BaddyPupaScript*>(
        game::BaddyScript::NewBaddy(RemotePayload("pupa", Vector3(10, 0, 0)), true));
    ASSERT_NE(pupa, nullptr);
    pupa->NewStuff(RemotePayload("pupa", Vector3(10, 0, 2), 120));
    Frames(120);
    EXPECT_EQ(pupa->transform().rotation(), Quaternion::identity());
    EXPECT_NEAR(pupa->transform().position().z, 2, 0.05f);
}

}  // namespace
