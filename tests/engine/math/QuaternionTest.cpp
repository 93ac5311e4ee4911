// Tests for Quaternion: the Euler order, look rotations, interpolation and Euler extraction.
#include <gtest/gtest.h>

#include "MathTestUtil.h"
#include "engine/math/Quaternion.h"

namespace eng {
namespace {

// Checks rotations mostly by where they send the axes, and by components only through the
// quaternion comparison operator. The Euler order is pinned first, against a product of
// single-axis turns. Later tests build many inputs and expected values with Euler, so a fault
// there can make them fail as well. The rest covers the way back to angles, look directions,
// interpolation, and the degenerate inputs where an axis or direction is undefined.
TEST(Quaternion, EulerAppliesZThenXThenY) {
    EXPECT_TRUE(Near(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down()));
    EXPECT_TRUE(Near(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right()));
    EXPECT_TRUE(Near(Quaternion::Euler(0, 0, 90) * Vector3::right(), Vector3::up()));
    const Vector3 angles[] = {{30, 60, 45}, {-20, 170, 80}, {10, -100, 200}};
    for (const Vector3& e : angles) {
        // The rightmost factor acts on a vector first, so this product rolls about z, then pitches
        // about x, then yaws about y.
        const Quaternion composed = Quaternion::AngleAxis(e.y, Vector3::up()) *
                                    Quaternion::AngleAxis(e.x, Vector3::right()) *
                                    Quaternion::AngleAxis(e.z, Vector3::forward());
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), composed)) << e.x << " " << e.y << " " << e.z;
    }
}

TEST(Quaternion, EulerAnglesRoundTripIntoZeroTo360) {
    // Pitch stays between -80 and 80 (359 counts as -1). Beyond 90 the same rotation also has
    // another triple with a smaller pitch, and the angles need not come back as given.
    const Vector3 angles[] = {{0, 0, 0},     {10, 20, 30},  {-45, 200, 10},  {80, 350, 170},
                              {30, -90, 45}, {359, 1, 359}, {-80, 45, -135}, {5, 180, 90}};
    for (const Vector3& e : angles) {
        const Vector3 out = Quaternion::Euler(e).eulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(out[i], 0.0f);
            EXPECT_LT(out[i], 360.0f);
            // Compares modulo 360, since an input of -45 comes back as 315.
            EXPECT_NEAR(Mathf::DeltaAngle(out[i], e[i]), 0.0f, 1e-2f)
                << "axis " << i << " of " << e.x << " " << e.y << " " << e.z;
        }
    }
}

TEST(Quaternion, EulerAnglesAtThePoleStayConsistent) {
    // At a pitch of 90, yaw and roll turn about the same line, so 30 and 20 cannot be recovered
    // separately. Only the pitch and the whole rotation are compared.
    const Quaternion q = Quaternion::Euler(90, 30, 20);
    const Vector3 out = q.eulerAngles();
    EXPECT_NEAR(out.x, 90.0f, 1e-2f);
    EXPECT_TRUE(SameRotation(Quaternion::Euler(out), q, 1e-3f));
}

TEST(Quaternion, LookRotation) {
    EXPECT_NEAR(Quaternion::LookRotation(Vector3::right()).eulerAngles().y, 90.0f, 1e-3f);
    // A zero vector gives no direction to look in, so the identity is expected.
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
    const Vector3 dir = Vector3(1, 2, -3).normalized();
    // The factor of 5 shows that the length of the direction does not matter.
    const Quaternion q = Quaternion::LookRotation(dir * 5.0f);
    EXPECT_TRUE(Near(q * Vector3::forward(), dir));
    EXPECT_NEAR((q * Vector3::right()).y, 0.0f, 1e-5f);  // no roll: right stays horizontal
    // A level right axis would also fit an upside-down view; this rules that out.
    EXPECT_GT((q * Vector3::up()).y, 0.0f);
    // Along the up axis there is no roll reference; the result must still look that way.
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::up()), Quaternion::Euler(-90, 0, 0)));
    for (const Vector3& along : {Vector3::up(), Vector3::down()}) {
        const Quaternion p = Quaternion::LookRotation(along);
        EXPECT_TRUE(Near(p * Vector3::forward(), along));
        // The dot product with itself is the squared length, so this catches a result that is not
        // a unit quaternion.
        EXPECT_NEAR(Quaternion::Dot(p, p), 1.0f, 1e-5f);
    }
}

TEST(Quaternion, SlerpAndLerpTakeTheShortPathAndClamp) {
    const Quaternion yaw90 = Quaternion::Euler(0, 90, 0);
    EXPECT_TRUE(
        SameRotation(Quaternion::Slerp(Quaternion::identity(), yaw90, 0.5f), Quaternion::Euler(0, 45, 0)));
    // At t = 0.5 a normalised Lerp agrees with Slerp by symmetry; at other values between 0 and 1
    // the two may differ.
    EXPECT_TRUE(
        SameRotation(Quaternion::Lerp(Quaternion::identity(), yaw90, 0.5f), Quaternion::Euler(0, 45, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(Quaternion::identity(), yaw90, 3.0f), yaw90));
    EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(Quaternion::identity(), yaw90, 2.0f),
                             Quaternion::Euler(0, 180, 0)));
    // The same rotation with opposite sign. Interpolating towards it without flipping the sign
    // would take the 270 degree way round.
    const Quaternion negated(-yaw90.x, -yaw90.y, -yaw90.z, -yaw90.w);
    EXPECT_TRUE(
        SameRotation(Quaternion::Slerp(Quaternion::identity(), negated, 0.5f), Quaternion::Euler(0, 45, 0)));
    // 350 -> 10 degrees of yaw goes through 0, not through 180.
    EXPECT_TRUE(
        SameRotation(Quaternion::Slerp(Quaternion::Euler(0, 350, 0), Quaternion::Euler(0, 10, 0), 0.5f),
                     Quaternion::identity()));
}

TEST(Quaternion, AngleEqualityInverseAndAxes) {
    const Quaternion q = Quaternion::Euler(20, 40, 60);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(0, 90, 0)), 90.0f, 1e-3f);
    EXPECT_TRUE(q == Quaternion(-q.x, -q.y, -q.z, -q.w));
    // One degree of yaw must already count as different, which bounds how loose the comparison may
    // be.
    EXPECT_FALSE(q == Quaternion::Euler(20, 41, 60));
    EXPECT_TRUE(q * Quaternion::Inverse(q) == Quaternion::identity());
    EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * Vector3(1, 2, 3)), {1, 2, 3}));
    float angle = 0.0f;
    Vector3 axis;
    // The axis goes in with length sqrt(2) and must come out with length 1.
    Quaternion::AngleAxis(70.0f, Vector3(1, 1, 0)).ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 70.0f, 1e-3f);
    EXPECT_TRUE(Near(axis, Vector3(1, 1, 0).normalized()));
    EXPECT_EQ(Quaternion::AngleAxis(45.0f, Vector3::zero()), Quaternion::identity());
}

TEST(Quaternion, FromToAndRotateTowards) {
    EXPECT_TRUE(
        Near(Quaternion::FromToRotation(Vector3::up(), Vector3::right()) * Vector3::up(), Vector3::right()));
    // Opposite vectors have a zero cross product and no unique turning axis, so only the final
    // direction is checked.
    EXPECT_TRUE(Near(Quaternion::FromToRotation(Vector3::forward(), Vector3::back()) * Vector3::forward(),
                     Vector3::back()));
    const Vector3 from(1, 2, 3), to(-3, 0.5f, 2);
    // A rotation keeps length, so both sides are normalised before comparing.
    EXPECT_TRUE(Near(Quaternion::FromToRotation(from, to) * from.normalized(), to.normalized()));
    const Quaternion yaw90 = Quaternion::Euler(0, 90, 0);
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(Quaternion::identity(), yaw90, 30.0f),
                             Quaternion::Euler(0, 30, 0)));
    // The step of 500 exceeds the 90 degrees left, so the turn stops at the target.
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(Quaternion::identity(), yaw90, 500.0f), yaw90));
}

}  // namespace
}  // namespace eng
