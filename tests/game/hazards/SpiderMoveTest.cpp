// Spiders under the real physics: crawling up a wall and over a box's edge by their probes, falling
// when nothing is underfoot, the moves of one frame on flat ground, and the bite.
#include <cmath>

#include "content/gardens/GardenPerils.h"
#include "engine/core/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "game/hazards/SpiderMove.h"
#include "game/hazards/SpiderSpawnScript.h"
#include "game/hud/GUIScript.h"
#include "tests/game/hazards/HazardsFixture.h"

namespace {

using eng::Vector3;
using game::GoodyScript;
using game::SpiderMove;

class SpiderTest : public HazardsTest {
  protected:
    void SetUp() override {
        HazardsTest::SetUp();
        game::SpiderSpawnScript::ResetStatics();
        content::RegisterPerilTemplates();
        // The scene lies round the origin: keep the wrap of the world tile out of it.
        game::GameTile::gTileRect = eng::Rect(-1000, -1000, 2000, 2000);
        creature_->transform().SetPosition(Vector3(1000, 1000, 1000));  // out of reach
        Box(Vector3(0, -5, 0), Vector3(600, 10, 600));                  // the ground, top at 0
    }
    void TearDown() override {
        game::SpiderSpawnScript::ResetStatics();
        HazardsTest::TearDown();
    }
    eng::GameObject* Box(const Vector3& centre, const Vector3& size) {
        eng::GameObject* box = world().CreateObject("Box");
        box->transform().SetPosition(centre);
        box->AddComponent<eng::BoxCollider>()->SetSize(size);
        return box;
    }
    // A spider of size 20 walking straight on (no chase, so no random turns either).
    SpiderMove* Spider(const Vector3& at, const eng::Quaternion& rotation = eng::Quaternion::identity()) {
        auto prefab = eng::Resources::Load<eng::Prefab>("Prefabs/SpiderPrefab");
        eng::GameObject* object = world().Instantiate(*prefab, at, rotation);
        auto* spider = object->GetComponent<SpiderMove>();
        Frames(1);
        spider->pSize = 20;
        spider->transform().SetLocalScale(Vector3(20, 20, 20));
        spider->transform().SetPositionAndRotation(at, rotation);
        spider->pChaseTimer = 1e6f;
        return spider;
    }
    static void Seconds(float s) { Frames(static_cast<int>(s / kStep + 0.5f)); }
};

TEST_F(SpiderTest, OnFlatGroundEveryProbeTouchesAndItWalksOneAndSevenTenthsItsSpeed) {
    SpiderMove* spider = Spider(Vector3(0, 1.2f, 0));
    Seconds(1);  // settle onto the ground
    ASSERT_TRUE(spider->touchSomething);
    const Vector3 before = spider->transform().position();
    Frames(1);
    const Vector3 moved = spider->transform().position() - before;
    EXPECT_NEAR(moved.z, 1.7f * spider->speed * kStep, 0.02f);
    EXPECT_NEAR(moved.x, 0, 0.01f);
    EXPECT_FALSE(spider->gameObject().GetComponent<eng::Rigidbody>()->useGravity());
}

TEST_F(SpiderTest, ClimbsAWallItWalksIntoAndCrawlsOverItsTopEdgeOntoTheTop) {
    // A block 30 high whose near face stands 40 ahead.
    Box(Vector3(0, 15, 70), Vector3(80, 30, 60));
    SpiderMove* spider = Spider(Vector3(0, 1.2f, 0));
    float highest = 0;
    bool climbing = false;
    for (int i = 0; i < 1500 && !(spider->transform().position().y > 30 &&
                                  spider->transform().up().y > 0.8f && spider->transform().position().z > 45);
         ++i) {
        Frames(1);
        const Vector3 at = spider->transform().position();
        highest = std::max(highest, at.y);
        // On the face: nose up, body pressed to the wall.
        if (at.y > 10 && at.y < 25 && spider->transform().forward().y > 0.7f) climbing = true;
    }
    const eng::Transform& t = spider->transform();
    EXPECT_TRUE(climbing) << "never seen on the wall; highest " << highest;
    EXPECT_GT(t.position().y, 30) << "not on top; at " << t.position().y << " z " << t.position().z;
    EXPECT_GT(t.up().y, 0.8f) << "not upright on the top";
    EXPECT_GT(t.position().z, 45);
    EXPECT_TRUE(spider->touchSomething);
}

TEST_F(SpiderTest, WalksOverTheFarEdgeOfABlockAndDownItsSideWithoutFallingOff) {
    // On top of a block 30 high, 20 short of its far edge.
    Box(Vector3(0, 15, 0), Vector3(80, 30, 80));
    SpiderMove* spider = Spider(Vector3(0, 31.2f, 20));
    bool onTheSide = false;
    for (int i = 0; i < 1500 && !onTheSide; ++i) {
        Frames(1);
        const eng::Transform& t = spider->transform();
        // Head down on the far face (z = 40), still touching it.
        onTheSide = t.position().y < 22 && t.position().y > 5 && t.forward().y < -0.7f &&
                    t.position().z > 39 && t.position().z < 52 && spider->touchSomething;
    }
    EXPECT_TRUE(onTheSide) << "at " << spider->transform().position().y << " z "
                           << spider->transform().position().z << " forward.y "
                           << spider->transform().forward().y;
}

TEST_F(SpiderTest, ASpiderWithNothingUnderfootFallsAndTheNextSurfaceSwitchesGravityOff) {
    SpiderMove* spider = Spider(Vector3(0, 80, 0));
    auto* body = spider->gameObject().GetComponent<eng::Rigidbody>();
    Frames(2);
    EXPECT_FALSE(spider->touchSomething);
    EXPECT_TRUE(body->useGravity());
    EXPECT_LT(body->velocity().y, 0);
    Seconds(15);  // drag 2 holds the fall near 7 units a second
    EXPECT_TRUE(spider->touchSomething);
    EXPECT_FALSE(body->useGravity());
    EXPECT_LT(spider->transform().position().y, 5);
}

TEST_F(SpiderTest, AnotherSpiderAheadIsTouchedButNotClimbed) {
    SpiderMove* ahead = Spider(Vector3(0, 1.2f, 9));
    SpiderMove* spider = Spider(Vector3(0, 1.2f, 0));
    ahead->speed = 0;
    spider->speed = 0;
    Seconds(0.5f);
    EXPECT_TRUE(spider->touchSomething);
    EXPECT_GT(spider->transform().up().y, 0.95f) << "reared up at another spider";
}

TEST_F(SpiderTest, BitesTheLivingOnePointAFrameWithinFiveUnitsOfItsBody) {
    SpiderMove* spider = Spider(Vector3(0, 1.2f, 0));
    spider->speed = 0;
    Seconds(0.5f);
    // From the body's surface: a creature resting against the body is always in reach.
    const auto* body = spider->gameObject().GetComponent<eng::SphereCollider>();
    ASSERT_NE(body, nullptr);
    const Vector3 centre = spider->transform().TransformPoint(body->center());
    const float surface = body->radius() * spider->pSize;
    EXPECT_GT(surface + 2.25f, 5) << "so measured from the root, a creature touching it was out of reach";
    creature_->transform().SetPosition(centre + Vector3(0, 0, surface + 5.5f));
    Frames(5);
    EXPECT_EQ(GoodyScript::gLives, 100);
    creature_->transform().SetPosition(centre + Vector3(0, 0, surface + 4.5f));
    Frames(5);
    EXPECT_EQ(GoodyScript::gLives, 95);
    EXPECT_EQ(game::GUIScript::gDeathReason, "...eaten by a spider...");
    EXPECT_EQ(GoodyScript::gKiller.Get(), &spider->gameObject());
    GoodyScript::gLives = 2;
    Frames(5);
    EXPECT_EQ(GoodyScript::gLives, 0) << "the dead are not bitten";
    EXPECT_EQ(GoodyScript::gDead, 8);
}

}  // namespace
