// Vector2: a 2D float vector for screen and interface points, texture coordinates and planar maths.
#pragma once

#include <cmath>
#include <stdexcept>

#include "engine/math/Mathf.h"

namespace eng {

// A pair of floats with arithmetic, interpolation and angle helpers, passed and returned by value.
// The binary + and - and the scalar operators take their left operand as a copy and run the
// compound assignment on it, so the arithmetic is written once. Lengths build on sqrMagnitude(),
// and equality is a distance test rather than a bitwise one. Angles go in and out in degrees, with
// y up taken as counter-clockwise from x.
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 one() { return {1.0f, 1.0f}; }
    static constexpr Vector2 up() { return {0.0f, 1.0f}; }
    static constexpr Vector2 down() { return {0.0f, -1.0f}; }
    static constexpr Vector2 left() { return {-1.0f, 0.0f}; }
    static constexpr Vector2 right() { return {1.0f, 0.0f}; }

    constexpr float& operator[](int i) {
        switch (i) {
            case 0:
                return x;
            case 1:
                return y;
            default:
                // In a constant expression a bad index fails to compile, because a throw cannot be
                // evaluated there.
                throw std::out_of_range("Vector2 index out of range");
        }
    }
    // Casting const away lets both overloads share one switch; the element is only read and
    // returned as a copy.
    constexpr float operator[](int i) const { return const_cast<Vector2&>(*this)[i]; }

    constexpr void Set(float newX, float newY) {
        x = newX;
        y = newY;
    }
    // Components beyond about 1.8e19 overflow to infinity when squared, which magnitude() then
    // inherits.
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Unit vector; the zero vector when the length is below 1e-5 (no NaN from tiny inputs).
    Vector2 normalized() const {
        const float m = magnitude();
        return m > 1e-5f ? Vector2(x / m, y / m) : zero();
    }
    void Normalize() { *this = normalized(); }

    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2& operator+=(const Vector2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vector2& operator-=(const Vector2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vector2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr Vector2& operator/=(float s) {
        // There is no zero check, so a caller that may hold s = 0 has to test it first.
        x /= s;
        y /= s;
        return *this;
    }
    friend constexpr Vector2 operator+(Vector2 a, const Vector2& b) { return a += b; }
    friend constexpr Vector2 operator-(Vector2 a, const Vector2& b) { return a -= b; }
    friend constexpr Vector2 operator*(Vector2 a, float s) { return a *= s; }
    friend constexpr Vector2 operator*(float s, Vector2 a) { return a *= s; }
    friend constexpr Vector2 operator/(Vector2 a, float s) { return a /= s; }
    // Component-wise product and quotient.
    friend constexpr Vector2 operator*(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
    friend constexpr Vector2 operator/(const Vector2& a, const Vector2& b) { return {a.x / b.x, a.y / b.y}; }
    // Approximate: squared distance below 1e-10.
    friend constexpr bool operator==(const Vector2& a, const Vector2& b) {
        // The limit means a distance under 1e-5. Such equality is not transitive, so a chain of
        // equal neighbours can drift apart, and it does not suit hashing.
        return (a - b).sqrMagnitude() < 1e-10f;
    }

    static constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    static float Distance(const Vector2& a, const Vector2& b) { return (a - b).magnitude(); }
    static constexpr Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
        // t outside 0 to 1 extrapolates along the line. At t = 1 rounding can leave the result
        // slightly off b.
        return a + (b - a) * t;
    }
    static constexpr Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta) {
        const Vector2 delta = target - current;
        const float dist = delta.magnitude();
        // Returning target itself ends the motion exactly on it. The zero test matters for a
        // negative step, where the first test fails and the division below would yield NaN.
        if (dist <= maxDistanceDelta || dist == 0.0f) return target;
        // delta / dist is a unit step: from (0, 0) to (10, 0) with a step of 3 gives (3, 0). A
        // negative step moves away from target.
        return current + delta / dist * maxDistanceDelta;
    }
    static constexpr Vector2 Scale(const Vector2& a, const Vector2& b) { return a * b; }
    static constexpr Vector2 Min(const Vector2& a, const Vector2& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
    }
    static constexpr Vector2 Max(const Vector2& a, const Vector2& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
    }
    static Vector2 ClampMagnitude(const Vector2& v, float maxLength) {
        const float sq = v.sqrMagnitude();
        // Comparing squares spares the square root for vectors already short enough. (3, 4) with a
        // limit of 2.5 has 25 > 6.25 and becomes (1.5, 2).
        if (sq <= maxLength * maxLength) return v;
        return v / std::sqrt(sq) * maxLength;
    }
    // Mirrors inDirection on the line with the given (unit) normal.
    static constexpr Vector2 Reflect(const Vector2& inDirection, const Vector2& inNormal) {
        // (1, -1) against the normal (0, 1) has dot -1, so (0, -2) is subtracted and the result is
        // (1, 1). A non-unit normal would scale the correction.
        return inDirection - inNormal * (2.0f * Dot(inNormal, inDirection));
    }
    // Rotated 90 degrees counter-clockwise.
    static constexpr Vector2 Perpendicular(const Vector2& v) { return {-v.y, v.x}; }
    // Unsigned angle in degrees, 0 when either vector is (near) zero.
    static float Angle(const Vector2& from, const Vector2& to) {
        // One square root gives the product of both lengths, so the threshold below applies to
        // that product and not to each vector.
        const float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
        if (denom < 1e-15f) return 0.0f;
        // Rounding can take the ratio just past 1 for parallel vectors, and acos would then return
        // NaN.
        return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    }
    // Positive when to is counter-clockwise of from.
    static float SignedAngle(const Vector2& from, const Vector2& to) {
        const float cross = from.x * to.y - from.y * to.x;
        // A cross product of 0 counts as positive, so opposite vectors give 180 and not -180. From
        // right() to up() the cross is 1, giving 90.
        return Angle(from, to) * (cross < 0.0f ? -1.0f : 1.0f);
    }
};

}  // namespace eng
