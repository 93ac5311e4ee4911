// The snake toy step by step: its climb and kept direction, growth by one part per meal however
// much it swallows at once, and its end when the head meets one of its own pieces.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "game/items/SnakeOldSkool.h"
#include "tests/game/GameFixture.h"

namespace {

using eng::Vector3;
using game::SnakeOldSkool;

constexpr float kFrame = 0.05f;

class SnakeOldSkoolTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        eng::Time::SetFixedFrameTime(kFrame);
        snakeObject_ = world().CreateObject("Snake");
        snakeObject_->transform().SetPosition({100, 20, 5});  // anywhere: parts are in the snake's space
        snake_ = snakeObject_->AddComponent<SnakeOldSkool>();
        snake_->head = world().CreateObject("head");
        snake_->tail = world().CreateObject("tail");
        snake_->body = std::make_shared<eng::Prefab>("Prefabs/Snake body",
                                                     [](eng::World& w) { return w.CreateObject("body"); });
    }
    void TearDown() override {
        // The fixed frame time and the physics state are global, so both are put back here, or
        // later tests would inherit them.
        eng::Time::ClearFixedFrameTime();
        eng::Physics::Reset();
        GameTest::TearDown();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world().Frame();
    }
    // A swallowable ball at a point of the snake's space.
    eng::GameObject* Food(const Vector3& local, const char* name = "food") {
        eng::GameObject* food = world().CreateObject(name);
        // Food has no parent, so the local point is turned into a world position: (0, 1, 0)
        // becomes (100, 21, 5).
        food->transform().SetPosition(snakeObject_->transform().TransformPoint(local));
        food->AddComponent<eng::SphereCollider>()->SetRadius(0.1f);
        return food;
    }

    eng::GameObject* snakeObject_ = nullptr;
    SnakeOldSkool* snake_ = nullptr;
};

TEST_F(SnakeOldSkoolTest, ClimbsStraightUpAndKeepsItsLastDirectionWithoutInput) {
    Frames(10);
    ASSERT_EQ(snake_->snake.size(), 5u);
    const Vector3 top = snake_->snake.front().position;
    EXPECT_FLOAT_EQ(top.x, 0);
    // Ten frames at full speed would give 0.5; the lower bound leaves room for the snake's start.
    EXPECT_GT(top.y, 0.4f);
    EXPECT_EQ(snake_->head->transform().parent(), &snakeObject_->transform());
    EXPECT_EQ(snake_->head->transform().localPosition(), top);
    EXPECT_EQ(snake_->tail->transform().localPosition(), snake_->snake.back().position);

    // Set once and not repeated, so the ten frames after it show the direction being kept.
    snake_->move = Vector3::right();  // the last input, say
    Frames(10);
    const Vector3 later = snake_->snake.front().position;
    EXPECT_FLOAT_EQ(later.y, top.y);
    EXPECT_NEAR(later.x, 10 * kFrame, 1e-4f);
    // Three body pieces between head and tail, each facing along its part's direction.
    ASSERT_EQ(snake_->bodyparts.size(), 3u);
    EXPECT_EQ(snake_->bodyparts[0]->transform().parent(), &snakeObject_->transform());
}

TEST_F(SnakeOldSkoolTest, GrowsOnePartPerMealEvenWhenItSwallowsSeveralAtOnce) {
    Frames(2);
    const Vector3 ahead = snake_->snake.front().position + Vector3(0, 0.5f, 0);
    eng::GameObject* a = Food(ahead, "a");
    // The balls have radius 0.1 and centres 0.05 apart, so they overlap and the head meets both at
    // about the same time.
    eng::GameObject* b = Food(ahead + Vector3(0.05f, 0, 0), "b");
    const eng::Ref<eng::GameObject> refA(a), refB(b);
    for (int i = 0; i < 40 && refA; ++i)
        Frames(1);
    Frames(1);
    EXPECT_FALSE(refA);
    EXPECT_FALSE(refB);
    EXPECT_EQ(snake_->snake.size(), 6u);
    Frames(10);
    EXPECT_EQ(snake_->snake.size(), 6u) << "the length holds between meals";
    // Six parts less the head and the tail leave four body pieces.
    EXPECT_EQ(snake_->bodyparts.size(), 4u);
}

TEST_F(SnakeOldSkoolTest, MeetingOneOfItsOwnPiecesEndsTheSnake) {
    Frames(2);
    eng::GameObject* piece = world().CreateObject("stray piece");
    // The parent makes this one of the snake's own pieces; apart from that and its name, it is the
    // same ball that Food makes.
    piece->transform().SetParent(&snakeObject_->transform(), false);
    piece->transform().SetLocalPosition(snake_->snake.front().position + Vector3(0, 0.3f, 0));
    piece->AddComponent<eng::SphereCollider>()->SetRadius(0.1f);
    // The Ref turns false once the snake is destroyed, whereas snakeObject_ would be left
    // dangling.
    const eng::Ref<eng::GameObject> snake(snakeObject_);
    for (int i = 0; i < 40 && snake; ++i)
        Frames(1);
    EXPECT_FALSE(snake);
}

TEST_F(SnakeOldSkoolTest, AMouthOnItsOwnLayerLeavesEverythingElseAlone) {
    // A mask with only bit 9 set. Food does not set a layer, so its ball is not on the mouth's.
    // The 20 frames below cover about one unit, well beyond the 0.2 to the ball, so the head does
    // pass it.
    snake_->pFoodLayers = 1 << 9;
    Frames(2);
    eng::GameObject* ground = Food(snake_->snake.front().position + Vector3(0, 0.2f, 0), "ground");
    const eng::Ref<eng::GameObject> ref(ground);
    Frames(20);
    EXPECT_TRUE(ref);
    EXPECT_EQ(snake_->snake.size(), 5u);
}

}  // namespace
