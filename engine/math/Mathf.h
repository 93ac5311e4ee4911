// Mathf: scalar maths helpers (clamping, interpolation, angles, rounding, noise) used by every layer.
// Angles are degrees unless a name says otherwise.
#pragma once

#include <cmath>
#include <concepts>
#include <limits>
#include <type_traits>

namespace eng::Mathf {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
// Smallest positive float (denormal), so Approximately() still works for values near zero.
inline constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
inline constexpr float Infinity = std::numeric_limits<float>::infinity();
inline constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

// Mixed argument types (Clamp(f, 0, 1)) would be ambiguous between the float and int overloads; this
// picks float whenever any argument is floating point.
template <class... T>
using MixedResult = std::conditional_t<(std::is_floating_point_v<T> || ...), float, int>;

constexpr float Clamp(float value, float min, float max) {
    return value < min ? min : (value > max ? max : value);
}
constexpr int Clamp(int value, int min, int max) {
    return value < min ? min : (value > max ? max : value);
}
template <class A, class B, class C>
requires std::is_arithmetic_v<A> && std::is_arithmetic_v<B> && std::is_arithmetic_v<C>
constexpr MixedResult<A, B, C> Clamp(A value, B min, C max) {
    using R = MixedResult<A, B, C>;
    return Clamp(static_cast<R>(value), static_cast<R>(min), static_cast<R>(max));
}
constexpr float Clamp01(float value) {
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

constexpr float Min(float a, float b) {
    return a < b ? a : b;
}
constexpr int Min(int a, int b) {
    return a < b ? a : b;
}
template <class A, class B>
requires std::is_arithmetic_v<A> && std::is_arithmetic_v<B>
constexpr MixedResult<A, B> Min(A a, B b) {
    using R = MixedResult<A, B>;
    return Min(static_cast<R>(a), static_cast<R>(b));
}
constexpr float Max(float a, float b) {
    return a > b ? a : b;
}
constexpr int Max(int a, int b) {
    return a > b ? a : b;
}
template <class A, class B>
requires std::is_arithmetic_v<A> && std::is_arithmetic_v<B>
constexpr MixedResult<A, B> Max(A a, B b) {
    using R = MixedResult<A, B>;
    return Max(static_cast<R>(a), static_cast<R>(b));
}

constexpr float Abs(float f) {
    return f < 0.0f ? -f : f;
}
constexpr int Abs(int i) {
    return i < 0 ? -i : i;
}
// 1 for zero and positive values, -1 for negative ones.
constexpr float Sign(float f) {
    return f >= 0.0f ? 1.0f : -1.0f;
}

constexpr float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
constexpr float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
// Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
constexpr float InverseLerp(float a, float b, float value) {
    return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
}

inline float Sqrt(float f) {
    return std::sqrt(f);
}
inline float Sin(float f) {
    return std::sin(f);
}
inline float Cos(float f) {
    return std::cos(f);
}
inline float Tan(float f) {
    return std::tan(f);
}
inline float Asin(float f) {
    return std::asin(f);
}
inline float Acos(float f) {
    return std::acos(f);
}
inline float Atan(float f) {
    return std::atan(f);
}
inline float Atan2(float y, float x) {
    return std::atan2(y, x);
}
inline float Pow(float f, float p) {
    return std::pow(f, p);
}
inline float Exp(float p) {
    return std::exp(p);
}
inline float Log(float f) {
    return std::log(f);
}
inline float Log(float f, float base) {
    return std::log(f) / std::log(base);
}
inline float Log10(float f) {
    return std::log10(f);
}
inline float Floor(float f) {
    return std::floor(f);
}
inline float Ceil(float f) {
    return std::ceil(f);
}
// Rounds half to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2), independent of the FPU rounding mode.
float Round(float f);
int FloorToInt(float f);
int CeilToInt(float f);
// Half to even like Round. Values outside the int range (and NaN) saturate to the nearest int limit, NaN to
// 0.
int RoundToInt(float f);

// Approximately: equal within a tolerance that scales with the magnitude of the operands.
inline bool Approximately(float a, float b) {
    return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
}

// Loops t into [0, length) (also for negative t); length must be positive.
float Repeat(float t, float length);
// Bounces t between 0 and length.
float PingPong(float t, float length);
// Shortest signed difference from current to target in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
// Interpolates angles the short way across 360; t clamped. The result is not wrapped.
float LerpAngle(float a, float b, float t);
// Moves current towards target by at most maxDelta, never overshooting.
float MoveTowards(float current, float target, float maxDelta);
float MoveTowardsAngle(float current, float target, float maxDelta);
// Hermite ease between from and to; t clamped.
float SmoothStep(float from, float to, float t);
// Critically damped spring towards target; currentVelocity is carried between calls. The frame time
// is passed in (the maths layer does not know the clock); deltaTime <= 0 leaves everything unchanged.
float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                 float deltaTime);
float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                      float deltaTime);

bool IsPowerOfTwo(int value);
// Smallest power of two >= value; 0 for value <= 0 and for values above 2^30 (no int power of two).
int NextPowerOfTwo(int value);
int ClosestPowerOfTwo(int value);

// Smooth 2D gradient noise, deterministic, period 256 on each axis. The result is about [0, 1] and
// exactly 0.5 at integer lattice points; a 2000x2000 sample grid spans 0.002..0.9995, and the gradient
// bound keeps it within about [-0.02, 1.02].
float PerlinNoise(float x, float y);

}  // namespace eng::Mathf
