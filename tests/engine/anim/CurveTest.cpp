// Tests of curve evaluation (linear, Hermite, slerp) and the wrap-mode time mapping.
#include <gtest/gtest.h>

#include "engine/anim/RotationCurve.h"
#include "engine/anim/VectorCurve.h"
#include "engine/anim/WrapMode.h"

namespace eng {
namespace {

TEST(CurveTest, WrapTimePastTheEnd) {
    struct Case {
        WrapMode mode;
        float t, expected;
    };
    const float L = 2.0f;
    const Case cases[] = {
        {WrapMode::Once, 2.5f, 2.0f},     {WrapMode::ClampForever, 7.0f, 2.0f},
        {WrapMode::Loop, 2.5f, 0.5f},     {WrapMode::Loop, 6.0f, 0.0f},
        {WrapMode::Loop, -0.5f, 1.5f},    {WrapMode::PingPong, 2.5f, 1.5f},
        {WrapMode::PingPong, 4.5f, 0.5f}, {WrapMode::PingPong, 3.99f, 0.01f},
        {WrapMode::PingPong, 2.0f, 2.0f}, {WrapMode::Once, -1.0f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(WrapTime(c.mode, c.t, L), c.expected, 1e-5f) << int(c.mode) << " at " << c.t;
    EXPECT_EQ(WrapTime(WrapMode::Loop, 3.0f, 0.0f), 0.0f);  // an empty clip never divides by zero
}

TEST(CurveTest, LinearVectorCurveInterpolatesAndHoldsItsEnds) {
    VectorCurve c({{1, Vector3(0, 0, 0)}, {3, Vector3(4, 2, 0)}, {0, Vector3(-1, 0, 0)}});  // unsorted
    EXPECT_EQ(c.Evaluate(-5), Vector3(-1, 0, 0));
    EXPECT_EQ(c.Evaluate(0.5f), Vector3(-0.5f, 0, 0));
    EXPECT_EQ(c.Evaluate(2), Vector3(2, 1, 0));
    EXPECT_EQ(c.Evaluate(9), Vector3(4, 2, 0));
}

TEST(CurveTest, HermiteFollowsTangentsAndSmoothEasesAtTheEnds) {
    // A straight line written as Hermite with matching tangents stays a straight line.
    VectorKey a{0, Vector3(0, 0, 0), Vector3(2, 0, 0), Vector3(2, 0, 0)};
    VectorKey b{2, Vector3(4, 0, 0), Vector3(2, 0, 0), Vector3(2, 0, 0)};
    VectorCurve line({a, b}, CurveInterpolation::Hermite);
    EXPECT_NEAR(line.Evaluate(0.5f).x, 1.0f, 1e-5f);
    EXPECT_NEAR(line.Evaluate(1.5f).x, 3.0f, 1e-5f);

    // Flat end tangents: slow near the keys, the midpoint still halfway.
    VectorCurve eased = VectorCurve::Smooth({{0, Vector3(0, 0, 0)}, {1, Vector3(0, 10, 0)}});
    EXPECT_NEAR(eased.Evaluate(0.5f).y, 5.0f, 1e-4f);
    EXPECT_LT(eased.Evaluate(0.1f).y, 1.0f);  // linear would be 1

    // Middle keys get the slope through their neighbours, so the curve overshoots nothing here.
    VectorCurve ramp =
        VectorCurve::Smooth({{0, Vector3(0, 0, 0)}, {1, Vector3(1, 0, 0)}, {2, Vector3(2, 0, 0)}});
    EXPECT_EQ(ramp.keys()[1].outTangent, Vector3(1, 0, 0));
    EXPECT_LE(ramp.Evaluate(1.9f).x, 2.0f);
}

TEST(CurveTest, RotationCurveSlerpsTheShortWay) {
    RotationCurve c({{0, Quaternion::identity()}, {1, Quaternion::Euler(0, 90, 0)}});
    EXPECT_EQ(c.Evaluate(0.5f), Quaternion::Euler(0, 45, 0));
    EXPECT_EQ(c.Evaluate(4), Quaternion::Euler(0, 90, 0));
    // The same key written with the opposite sign must not send the turn the long way round.
    const Quaternion q = Quaternion::Euler(0, 90, 0);
    RotationCurve flipped({{0, Quaternion::identity()}, {1, Quaternion(-q.x, -q.y, -q.z, -q.w)}});
    EXPECT_NEAR(Quaternion::Angle(flipped.Evaluate(0.5f), Quaternion::Euler(0, 45, 0)), 0.0f, 0.05f);
}

}  // namespace
}  // namespace eng
