// Mathf: the out-of-line scalar helpers and the Perlin noise (stb_perlin is compiled into this file).
#include "engine/math/Mathf.h"

#include <bit>
#include <climits>

#define STB_PERLIN_IMPLEMENTATION
#include <stb/stb_perlin.h>

namespace eng::Mathf {

// Implements rounding, wrapping, angle, easing, power-of-two and noise helpers. The ToInt
// functions share one saturating cast, and the angle functions rest on DeltaAngle, which rests on
// Repeat. No state is kept here: the spring's velocity belongs to the caller, who must pass the
// same variable back at each step.
float Round(float f) {
    const float r = std::round(f);  // half away from zero
    // Ties go to the even neighbour by rounding half the value: 2.5 gives 1.25, then 1, then 2;
    // 3.5 gives 1.75, then 2, then 4.
    if (std::fabs(f - std::trunc(f)) == 0.5f) return 2.0f * std::round(f * 0.5f);
    return r;
}

namespace {
int SaturateToInt(float f) {
    if (std::isnan(f)) return 0;
    // Casting an out-of-range float to int is undefined. INT_MAX has no exact float, so the test
    // uses 2^31 with >=; -2^31 is a valid int, so the lower test is a strict <.
    if (f >= 2147483648.0f) return INT_MAX;
    if (f < -2147483648.0f) return INT_MIN;
    return static_cast<int>(f);
}
}  // namespace

int FloorToInt(float f) {
    return SaturateToInt(std::floor(f));
}
int CeilToInt(float f) {
    return SaturateToInt(std::ceil(f));
}
int RoundToInt(float f) {
    return SaturateToInt(Round(f));
}

float Repeat(float t, float length) {
    // Floor makes negative t wrap upward: t = -30 with length 360 gives -30 + 360 = 330.
    const float r = t - std::floor(t / length) * length;
    // Rounding can land exactly on length for tiny negative t; keep the half-open range.
    return r >= length ? 0.0f : Clamp(r, 0.0f, length);
}

float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    // For t = 5 and length 3, Repeat leaves 5 and the result is 3 - 2 = 1.
    return length - Abs(t - length);
}

float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    // From 10 to 350 the raw difference is 340, which becomes -20; exactly 180 stays positive.
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float MoveTowards(float current, float target, float maxDelta) {
    if (Abs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = DeltaAngle(current, target);
    // Returns target as given, not the equivalent angle near current: 359 towards 1 with maxDelta
    // 5 gives 1, not 361.
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = t * t * (3.0f - 2.0f * t);
    return to * t + from * (1.0f - t);
}

// Critically damped spring, integrated with the usual cubic approximation of exp(-omega * dt).
float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
    // Written as a negation so that a NaN deltaTime also stops here.
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    const float change = Clamp(current - target, -maxChange, maxChange);
    // Pulls the target closer to limit the speed; originalTarget keeps the real one for the
    // overshoot test.
    target = current - change;
    const float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Never overshoot the real target.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        currentVelocity = (output - originalTarget) / deltaTime;
    }
    return output;
}

float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                      float deltaTime) {
    // Swaps target for its equivalent nearest to current: 350 towards 10 aims at 370. The result
    // is not wrapped back.
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

bool IsPowerOfTwo(int value) {
    // A power of two has a single bit set: 8 & 7 is 0, while 6 & 5 is 4.
    return value > 0 && (value & (value - 1)) == 0;
}

int NextPowerOfTwo(int value) {
    if (value <= 0 || value > (1 << 30)) return 0;
    return static_cast<int>(std::bit_ceil(static_cast<unsigned>(value)));
}

int ClosestPowerOfTwo(int value) {
    if (value <= 1) return 1;
    // Must come before NextPowerOfTwo, which returns 0 above 2^30.
    if (value >= (1 << 30)) return 1 << 30;
    const int upper = NextPowerOfTwo(value);
    const int lower = upper >> 1;
    // Ties go up: 12 lies 4 from both 8 and 16 and gives 16.
    return (value - lower) < (upper - value) ? lower : upper;
}

float PerlinNoise(float x, float y) {
    // stb's 3D noise in the z = 0 plane is roughly [-1, 1]; wrap 0 means the 256-cell period.
    return 0.5f + 0.5f * stb_perlin_noise3(x, y, 0.0f, 0, 0, 0);
}

}  // namespace eng::Mathf
