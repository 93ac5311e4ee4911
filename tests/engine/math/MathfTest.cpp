// Tests for the scalar helpers: wrapping, clamping, angle interpolation, rounding and noise.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/math/Mathf.h"

namespace eng {
namespace {

// Checks each scalar helper against results worked out by hand, and every test stands alone with
// no fixture or shared state. Integers are compared exactly, while float results mostly get the
// few-ulp slack of EXPECT_FLOAT_EQ or an explicit tolerance. Two tests judge behaviour over many
// calls: the damping test feeds value and velocity back into the next step, and the noise test
// scans a grid and looks at its bounds, slope and spread.
TEST(Mathf, RepeatPingPongAndClampHandleNegativeValues) {
    EXPECT_FLOAT_EQ(Mathf::Repeat(-1.0f, 3.0f), 2.0f);
    EXPECT_FLOAT_EQ(Mathf::Repeat(7.0f, 3.0f), 1.0f);
    // An exact multiple of the length lands on 0, not on 3, because the range is half-open.
    EXPECT_FLOAT_EQ(Mathf::Repeat(-3.0f, 3.0f), 0.0f);
    // Floats just below 360 are about 3e-5 apart, so a plain -1e-7 + 360 would round to 360
    // itself.
    EXPECT_LT(Mathf::Repeat(-1e-7f, 360.0f), 360.0f);  // rounding must not reach length
    // The value bounces between 0 and 2: 3 is one past the top and comes back to 1, and -1 mirrors
    // to 1.
    EXPECT_FLOAT_EQ(Mathf::PingPong(-1.0f, 2.0f), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::PingPong(3.0f, 2.0f), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::PingPong(4.0f, 2.0f), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::Clamp(-5.0f, -2.0f, 3.0f), -2.0f);
    EXPECT_EQ(Mathf::Clamp(-5, -2, 3), -2);
    EXPECT_FLOAT_EQ(Mathf::Clamp(0.25f, 0, 1), 0.25f);  // mixed types stay float
    EXPECT_FLOAT_EQ(Mathf::Clamp01(-0.5f), 0.0f);
}

TEST(Mathf, MoveTowardsNeverOvershoots) {
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(-5.0f, 5.0f, 3.0f), -2.0f);
    // The target is only 1 away, less than the step of 3, so the result is the target.
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(-5.0f, -6.0f, 3.0f), -6.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(2.0f, -10.0f, 4.0f), -2.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f);
    // The short way is +20, less than the step of 30, so the target comes back as given: 10, not
    // 370.
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 30.0f), 10.0f);
}

TEST(Mathf, AnglesGoTheShortWayAcross360) {
    // LerpAngle leaves its result unwrapped; half way is 360, which Repeat folds back to 0.
    EXPECT_NEAR(Mathf::Repeat(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f), 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(10.0f, 350.0f, 0.25f), 5.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350.0f, 10.0f, 2.0f), 370.0f);  // t clamped to 1
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350.0f, 10.0f), 20.0f);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10.0f, 350.0f), -20.0f);
    // 540 wraps to a half turn, which is reported as +180 rather than -180.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0.0f, 540.0f), 180.0f);
}

TEST(Mathf, InterpolationClampsWhereDocumented) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(2.0f, 4.0f, 1.5f), 4.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2.0f, 4.0f, 1.5f), 5.0f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 3.5f), 0.75f);
    // Equal ends would divide by zero, so 0 is expected.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2.0f, 2.0f, 3.0f), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 0.5f), 5.0f);
    // t * t * (3 - 2t) at 0.25 is 0.0625 * 2.5 = 0.15625, times the span of 10.
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 0.25f), 1.5625f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 10.0f, -1.0f), 0.0f);
}

TEST(Mathf, RoundingIsHalfToEven) {
    const struct {
        float in;
        int out;
    } cases[] = {{0.5f, 0},   {1.5f, 2}, {2.5f, 2},   {-0.5f, 0}, {-1.5f, -2},
                 {-2.5f, -2}, {2.6f, 3}, {-2.6f, -3}, {2.4f, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(Mathf::RoundToInt(c.in), c.out) << c.in;
        EXPECT_FLOAT_EQ(Mathf::Round(c.in), static_cast<float>(c.out)) << c.in;
    }
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
    EXPECT_EQ(Mathf::RoundToInt(1e20f), 2147483647);  // saturates instead of overflowing
    // The minimum is written as a subtraction because 2147483648 does not fit an int literal.
    EXPECT_EQ(Mathf::FloorToInt(-1e20f), -2147483647 - 1);
}

TEST(Mathf, SignAbsAndPowersOfTwo) {
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.1f), -1.0f);
    EXPECT_EQ(Mathf::Abs(-3), 3);
    EXPECT_TRUE(Mathf::IsPowerOfTwo(64));
    EXPECT_FALSE(Mathf::IsPowerOfTwo(0));
    EXPECT_FALSE(Mathf::IsPowerOfTwo(96));
    // Powers of two map to themselves. The last input would need 2^31, which an int cannot hold,
    // so 0 is expected.
    const int next[][2] = {{0, 0}, {1, 1}, {3, 4}, {1024, 1024}, {1025, 2048}, {(1 << 30) + 1, 0}};
    for (const auto& c : next)
        EXPECT_EQ(Mathf::NextPowerOfTwo(c[0]), c[1]) << c[0];
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
}

TEST(Mathf, SmoothDampSettlesOnTargetWithoutOvershoot) {
    float value = 0.0f;
    float velocity = 0.0f;
    float highest = 0.0f;
    // 200 steps of 0.02 make 4 seconds, over thirteen times the smoothing time of 0.3, so the
    // value has time to settle.
    for (int i = 0; i < 200; ++i) {
        value = Mathf::SmoothDamp(value, 10.0f, velocity, 0.3f, Mathf::Infinity, 0.02f);
        highest = std::max(highest, value);
    }
    EXPECT_NEAR(value, 10.0f, 1e-3f);
    EXPECT_LE(highest, 10.0f);
    // A speed limit caps the first step; no time passing changes nothing.
    velocity = 0.0f;
    EXPECT_LE(Mathf::SmoothDamp(0.0f, 100.0f, velocity, 0.1f, 1.0f, 0.02f), 0.02f + 1e-6f);
    // A nonzero velocity shows that a zero time step leaves it alone instead of dividing by zero.
    velocity = 3.0f;
    EXPECT_FLOAT_EQ(Mathf::SmoothDamp(1.0f, 100.0f, velocity, 0.1f, Mathf::Infinity, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(velocity, 3.0f);
}

TEST(Mathf, PerlinNoiseIsBoundedSmoothAndVaries) {
    float lo = 1.0f;
    float hi = 0.0f;
    for (int i = 0; i < 200; ++i) {
        for (int j = 0; j < 200; ++j) {
            const float x = i * 0.137f - 7.0f;
            const float y = j * 0.173f + 3.0f;
            const float n = Mathf::PerlinNoise(x, y);
            lo = std::min(lo, n);
            hi = std::max(hi, n);
            // ASSERT stops at the first bad sample; EXPECT could print thousands of failures.
            ASSERT_GE(n, -0.1f);
            ASSERT_LE(n, 1.1f);
            ASSERT_LT(std::fabs(Mathf::PerlinNoise(x + 0.01f, y) - n), 0.05f) << x << "," << y;
        }
    }
    // A constant function would pass the bound and slope checks, so the spread is checked too.
    EXPECT_GT(hi - lo, 0.5f);
    EXPECT_EQ(Mathf::PerlinNoise(1.3f, 2.7f), Mathf::PerlinNoise(1.3f, 2.7f));
    EXPECT_NE(Mathf::PerlinNoise(1.3f, 2.7f), Mathf::PerlinNoise(2.7f, 1.3f));
}

}  // namespace
}  // namespace eng
