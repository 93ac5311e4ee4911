// Rigidbody motion against closed forms: drag and gravity per step, the four force modes, relative
// forces and torques, kinematic bodies, constraints, and transforms kept in step both ways.
#include <cmath>

#include "PhysicsFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

using namespace eng;

namespace {

void ExpectNear(const Vector3& actual, const Vector3& expected, float tol) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

}  // namespace

// v_n = k^n·v0 + g·dt·(1 - k^n)/(1 - k) with k = max(0, 1 - drag·dt): drag first, then gravity.
TEST_F(PhysicsTest, FreeFallAndDragFollowTheClosedFormEachStep) {
    struct Case {
        float drag;
        bool gravity;
        Vector3 v0;
    };
    const Case cases[] = {
        {0.0f, true, {0, 0, 0}},    // plain free fall
        {0.8f, true, {3, 10, -2}},  // the butterfly's drag
        {5.0f, false, {4, 0, 0}},   // drag alone, no gravity
        {80.0f, true, {9, 9, 9}},   // drag·dt > 1: velocity is cut to zero before gravity
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "drag " << c.drag);
        ResetAll();
        auto* rb = Make("ball", {0, 100, 0})->AddComponent<Rigidbody>();
        rb->SetDrag(c.drag);
        rb->SetUseGravity(c.gravity);
        rb->SetVelocity(c.v0);
        const float k = std::max(0.0f, 1.0f - c.drag * kDt);
        const Vector3 g = c.gravity ? Physics::gravity : Vector3();
        for (int n = 1; n <= 50; ++n) {
            Step();
            const double kn = std::pow(static_cast<double>(k), n);
            const double sum = k == 1.0f ? n : (1 - kn) / (1 - k);
            const Vector3 expected = c.v0 * static_cast<float>(kn) + g * (kDt * static_cast<float>(sum));
            ExpectNear(rb->velocity(), expected, 1e-3f + 1e-5f * n);
        }
        // The position integrates the same velocities (semi-implicit Euler).
        EXPECT_LT(rb->transform().position().y, 100 + c.v0.y * 50 * kDt + 1e-3f);
    }
}

TEST_F(PhysicsTest, ForceModesChangeVelocityByTheirRule) {
    struct Case {
        ForceMode mode;
        bool atOnce;            // visible before the step
        Vector3 expectedDelta;  // for F = (6, 0, -3) on mass 2 over one step
    };
    const Vector3 f(6, 0, -3);
    const float m = 2;
    const Case cases[] = {
        {ForceMode::Force, false, f * (kDt / m)},
        {ForceMode::Acceleration, false, f * kDt},
        {ForceMode::Impulse, true, f / m},
        {ForceMode::VelocityChange, true, f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        ResetAll();
        auto* rb = Make("body")->AddComponent<Rigidbody>();
        rb->SetMass(m);
        rb->SetUseGravity(false);
        rb->AddForce(f, c.mode);
        ExpectNear(rb->velocity(), c.atOnce ? c.expectedDelta : Vector3(), 1e-6f);
        Step();
        ExpectNear(rb->velocity(), c.expectedDelta, 1e-5f);
        Step();  // a continuous force lasts one step only
        ExpectNear(rb->velocity(), c.expectedDelta, 1e-5f);
    }
}

TEST_F(PhysicsTest, RelativeForceAndTorqueUseTheBodysOwnAxes) {
    auto* o = Make("turned", {}, Quaternion::Euler(0, 90, 0));
    o->AddComponent<BoxCollider>();
    auto* rb = o->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetAngularDrag(0);
    rb->AddRelativeForce({0, 0, 5}, ForceMode::VelocityChange);  // own forward is world +x here
    ExpectNear(rb->velocity(), {5, 0, 0}, 1e-5f);

    rb->AddRelativeTorque({0, 0, 2}, ForceMode::VelocityChange);  // about own forward = world x
    ExpectNear(rb->angularVelocity(), {2, 0, 0}, 1e-5f);
}

TEST_F(PhysicsTest, TorqueTurnsTheBodyAndAngularDragSlowsIt) {
    auto* o = Make("spinner");
    o->AddComponent<BoxCollider>();
    auto* rb = o->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetAngularDrag(0);
    rb->AddTorque({0, 0.5f, 0});
    Step();
    const float w = rb->angularVelocity().y;
    EXPECT_GT(w, 0);
    EXPECT_NEAR(rb->angularVelocity().x, 0, 1e-6f);
    // A unit box of mass 1 has inertia 1/6 about each axis: Δω = T·dt/I.
    EXPECT_NEAR(w, 0.5f * kDt * 6, 1e-3f);

    Step(9);
    // Turned about +y by the angle it swept: the rotation's axis is up and its angle positive.
    float angle = 0;
    Vector3 axis;
    o->transform().rotation().ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, w * 10 * kDt * 57.29578f, 0.05f);
    EXPECT_NEAR(axis.y, 1, 1e-3f);

    rb->SetAngularDrag(5);
    Step(10);
    EXPECT_NEAR(rb->angularVelocity().y, w * std::pow(1 - 5 * kDt, 10), 1e-4f);
}

TEST_F(PhysicsTest, KinematicBodiesIgnoreForcesAndGravityButMoveWhenTold) {
    auto* o = Make("platform", {1, 2, 3});
    o->AddComponent<BoxCollider>();
    auto* rb = o->AddComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    rb->AddForce({100, 100, 100});
    rb->AddForce({100, 100, 100}, ForceMode::Impulse);
    rb->AddTorque({0, 50, 0}, ForceMode::VelocityChange);
    Step(5);
    ExpectNear(o->transform().position(), {1, 2, 3}, 1e-6f);
    ExpectNear(rb->velocity(), {}, 1e-6f);
    EXPECT_EQ(o->transform().rotation(), Quaternion::identity());

    rb->MovePosition({4, 2, 3});
    rb->MoveRotation(Quaternion::Euler(0, 30, 0));
    Step();
    ExpectNear(o->transform().position(), {4, 2, 3}, 1e-5f);
    EXPECT_LT(Quaternion::Angle(o->transform().rotation(), Quaternion::Euler(0, 30, 0)), 0.1f);
}

// Moved by code through a still wall and into a ball: the wall has no say, the ball is pushed.
TEST_F(PhysicsTest, AKinematicBodyPassesStillCollidersButPushesDynamicBodies) {
    Make("wall", {1, 0, 0})->AddComponent<BoxCollider>()->SetSize({0.2f, 4, 4});
    auto* ball = Make("ball", {3, 0, 0});
    ball->AddComponent<SphereCollider>()->SetRadius(0.5f);
    ball->AddComponent<Rigidbody>()->SetUseGravity(false);
    auto* pusher = Make("pusher", {0, 0, 0});
    pusher->AddComponent<BoxCollider>();
    pusher->AddComponent<Rigidbody>()->SetIsKinematic(true);
    for (int i = 1; i <= 30; ++i) {
        pusher->transform().SetPosition({0.1f * static_cast<float>(i), 0, 0});
        Step();
        ExpectNear(pusher->transform().position(), {0.1f * static_cast<float>(i), 0, 0}, 1e-5f);
    }
    EXPECT_GT(ball->transform().position().x, 3.5f);
}

TEST_F(PhysicsTest, FrozenRotationKeepsTheBodyUpright) {
    auto* o = Make("upright");
    o->AddComponent<BoxCollider>();
    auto* rb = o->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetFreezeRotation(true);
    rb->AddTorque({3, 3, 3}, ForceMode::Impulse);
    rb->AddForce({0, 0, 1}, ForceMode::VelocityChange);
    Step(10);
    EXPECT_EQ(o->transform().rotation(), Quaternion::identity());
    EXPECT_NEAR(o->transform().position().z, 10 * kDt, 1e-4f);
}

// A body falls onto a static box and comes to rest on it; code moving the transform teleports it.
TEST_F(PhysicsTest, BodiesLandOnStaticCollidersAndFollowTransformsMovedByCode) {
    auto* ground = Make("ground", {0, -0.5f, 0})->AddComponent<BoxCollider>();
    ground->SetSize({20, 1, 20});
    auto* ball = Make("ball", {0, 3, 0});
    ball->AddComponent<SphereCollider>()->SetRadius(0.5f);
    auto* rb = ball->AddComponent<Rigidbody>();
    Step(150);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(rb->velocity().magnitude(), 0, 0.05f);

    // Off the edge of the ground: it falls again from where code put it.
    ball->transform().SetPosition({30, 2, 0});
    Step(10);
    EXPECT_NEAR(ball->transform().position().x, 30, 1e-3f);
    EXPECT_LT(ball->transform().position().y, 2 - 0.1f);
}

TEST_F(PhysicsTest, RigidbodiesCanBeAddedAndRemovedAtRunTime) {
    auto* box = Make("crate", {0, 10, 0});
    box->AddComponent<BoxCollider>();
    Step(5);
    EXPECT_EQ(box->transform().position().y, 10);  // static without a body

    auto* rb = box->AddComponent<Rigidbody>();
    Step(5);
    EXPECT_LT(box->transform().position().y, 10);

    world().Destroy(rb);
    world().Frame();  // the component goes at the end of the frame
    const float y = box->transform().position().y;
    Step(5);
    EXPECT_EQ(box->transform().position().y, y);
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({0, 20, 0}, {0, -1, 0}, hit));  // its collider is static again
    EXPECT_EQ(hit.gameObject(), box);
}

// Child colliders form the body's shape; the body's pose moves them, and the ray sees the child.
TEST_F(PhysicsTest, ChildCollidersMoveWithTheirBody) {
    auto* parent = Make("body", {0, 0, 0});
    auto* rb = parent->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    auto* child = Make("wing", {2, 0, 0});
    child->transform().SetParent(&parent->transform());
    auto* box = child->AddComponent<BoxCollider>();
    rb->SetVelocity({0, 0, 5});
    Step(10);
    ExpectNear(child->transform().position(), {2, 0, 1}, 1e-3f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({2, 10, 1}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, box);
    EXPECT_EQ(hit.rigidbody(), rb);
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
}

TEST_F(PhysicsTest, IgnoredLayerPairsPassThroughEachOther) {
    Physics::IgnoreLayerCollision(8, 9);
    auto* ground = Make("ground", {0, -0.5f, 0});
    ground->SetLayer(9);
    ground->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
    auto* ghost = Make("ghost", {0, 1, 0});
    ghost->SetLayer(8);
    ghost->AddComponent<SphereCollider>();
    ghost->AddComponent<Rigidbody>();
    auto* ball = Make("ball", {3, 1, 0});
    ball->AddComponent<SphereCollider>();
    ball->AddComponent<Rigidbody>();
    Step(60);
    EXPECT_LT(ghost->transform().position().y, -2);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.05f);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
}
