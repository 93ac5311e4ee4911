// Tests for Vector2, Vector2Int, Vector3 and Vector4: handedness, angles, projections and equality.
#include <gtest/gtest.h>

#include "MathTestUtil.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace eng {
namespace {

// Checks the vector types with small inputs whose results can be worked out by hand. The first
// test fixes the handedness of the axes, on which the signed angles further down rely. Degenerate
// inputs such as zero, tiny and opposite vectors have expected results of their own, so that no
// NaN gets through.
TEST(Vector3, CrossFollowsTheLeftHandedAxes) {
    EXPECT_TRUE(Near(Vector3::Cross(Vector3::right(), Vector3::up()), Vector3::forward()));
    EXPECT_TRUE(Near(Vector3::Cross(Vector3::up(), Vector3::forward()), Vector3::right()));
    EXPECT_FLOAT_EQ(Vector3::Dot({1, 2, 3}, {4, -5, 6}), 12.0f);
}

TEST(Vector3, EqualityIsApproximate) {
    // The tolerance lies between 5e-6 and 1e-4. EXPECT_EQ goes through operator==, so it is just
    // as approximate for Vector3 in the tests below.
    EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1 + 5e-6f, 2, 3));
    EXPECT_FALSE(Vector3(1, 2, 3) == Vector3(1 + 1e-4f, 2, 3));
    EXPECT_TRUE(Vector3(1, 2, 3) != Vector3(1, 2, 3.1f));
    EXPECT_TRUE(Vector4(1, 2, 3, 4) == Vector4(1, 2, 3, 4 + 5e-6f));
    EXPECT_FALSE(Vector2(0, 0) == Vector2(0, 1e-4f));
}

TEST(Vector3, NormalizeMagnitudeAndIndexing) {
    EXPECT_TRUE(Near(Vector3(3, 0, 4).normalized(), {0.6f, 0, 0.8f}));
    EXPECT_FLOAT_EQ(Vector3(3, 0, 4).magnitude(), 5.0f);
    EXPECT_EQ(Vector3(1e-7f, 0, 0).normalized(), Vector3::zero());  // tiny -> zero, not NaN
    Vector3 v(0, 2, 0);
    // Normalize changes the vector in place, while normalized() returns the result.
    v.Normalize();
    EXPECT_EQ(v, Vector3::up());
    v[2] = 7.0f;
    EXPECT_FLOAT_EQ(v.z, 7.0f);
    EXPECT_THROW(v[3], std::out_of_range);
    // The first part is (-0.5, -1, -1.5); the second multiplies per component to (2, 3, 4).
    EXPECT_TRUE(Near(-Vector3(1, 2, 3) * 2.0f / 4.0f + Vector3(1, 1, 1) * Vector3(2, 3, 4), {1.5f, 2, 2.5f}));
}

TEST(Vector3, AnglesInDegrees) {
    EXPECT_NEAR(Vector3::Angle(Vector3::forward(), Vector3::right()), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {-2, 0, 0}), 180.0f, 1e-3f);
    // A zero vector has no direction, so the angle is defined as 0.
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::zero(), Vector3::up()), 0.0f);
    // Turning from forward to right is a positive turn about up.
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::left(), Vector3::up()), -90.0f, 1e-4f);
    // In 2D the anticlockwise turn from right to up is the positive one.
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::right(), Vector2::up()), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::up(), Vector2::right()), -90.0f, 1e-4f);
}

TEST(Vector3, ProjectionsReflectionAndClamping) {
    const Vector3 v(3, 4, 5);
    // The length of the target does not count: (8 / 4) * 2 gives 4 on y.
    EXPECT_TRUE(Near(Vector3::Project(v, {0, 2, 0}), {0, 4, 0}));
    EXPECT_TRUE(Near(Vector3::ProjectOnPlane(v, Vector3::up()), {3, 0, 5}));
    EXPECT_EQ(Vector3::Project(v, Vector3::zero()), Vector3::zero());
    EXPECT_TRUE(Near(Vector3::Reflect({1, -1, 0}, Vector3::up()), {1, 1, 0}));
    EXPECT_TRUE(Near(Vector3::ClampMagnitude({0, 10, 0}, 2.0f), {0, 2, 0}));
    EXPECT_TRUE(Near(Vector3::ClampMagnitude({0, 1, 0}, 2.0f), {0, 1, 0}));
    EXPECT_TRUE(Near(Vector3::MoveTowards({0, 0, 0}, {0, 0, 10}, 3.0f), {0, 0, 3}));
    EXPECT_TRUE(Near(Vector3::MoveTowards({0, 0, 0}, {0, 0, 1}, 3.0f), {0, 0, 1}));
    EXPECT_TRUE(Near(Vector3::Lerp({0, 0, 0}, {2, 4, 6}, 2.0f), {2, 4, 6}));
    // A negative t runs backwards past the start.
    EXPECT_TRUE(Near(Vector3::LerpUnclamped({0, 0, 0}, {2, 4, 6}, -0.5f), {-1, -2, -3}));
    EXPECT_TRUE(Near(Vector3::Min({1, 5, -2}, {3, 0, -1}), {1, 0, -2}));
    EXPECT_TRUE(Near(Vector3::Max({1, 5, -2}, {3, 0, -1}), {3, 5, -1}));
}

TEST(Vector3, SlerpTurnsDirectionAndBlendsLength) {
    const Vector3 half = Vector3::Slerp(Vector3::right() * 2.0f, Vector3::forward() * 4.0f, 0.5f);
    // The length is blended separately from the direction: half way between 2 and 4 is 3.
    EXPECT_NEAR(half.magnitude(), 3.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Angle(half, Vector3::right()), 45.0f, 1e-3f);
    // Opposite vectors still give a finite vector perpendicular to both.
    const Vector3 opposite = Vector3::Slerp(Vector3::right(), Vector3::left(), 0.5f);
    EXPECT_NEAR(opposite.magnitude(), 1.0f, 1e-4f);
    // A straight blend of opposite vectors would pass through zero here and have no direction.
    EXPECT_NEAR(Vector3::Dot(opposite, Vector3::right()), 0.0f, 1e-4f);
    // The angle limit is in radians and the length limit in units: the turn stops at 0.5 of the
    // quarter circle, and the length grows from 1 to 2, short of 3.
    const Vector3 turned = Vector3::RotateTowards(Vector3::forward(), Vector3::right() * 3.0f, 0.5f, 1.0f);
    EXPECT_NEAR(Vector3::Angle(turned, Vector3::forward()), 0.5f * Mathf::Rad2Deg, 1e-3f);
    EXPECT_NEAR(turned.magnitude(), 2.0f, 1e-4f);
}

TEST(Vector2Int, IntegerArithmeticAndRounding) {
    const Vector2Int a(3, -4);
    EXPECT_EQ(a + Vector2Int(1, 1), Vector2Int(4, -3));
    EXPECT_EQ(a * 2, Vector2Int(6, -8));
    EXPECT_EQ(a.sqrMagnitude(), 25);
    EXPECT_FLOAT_EQ(a.magnitude(), 5.0f);
    // Ties go to the even neighbour: 2.5 to 2 and -1.5 to -2.
    EXPECT_EQ(Vector2Int::RoundToInt({2.5f, -1.5f}), Vector2Int(2, -2));
    EXPECT_EQ(Vector2Int::FloorToInt({-0.5f, 0.5f}), Vector2Int(-1, 0));
    EXPECT_EQ(Vector2Int::Clamp({10, -10}, {0, 0}, {5, 5}), Vector2Int(5, 0));
    // Relies on the implicit conversion from Vector2Int to Vector2.
    const Vector2 asFloat = a;
    EXPECT_EQ(asFloat, Vector2(3, -4));
}

}  // namespace
}  // namespace eng
