// Vector3: the 3D float vector of positions, directions and scales. Space is left-handed with x right,
// y up and z forward, so Cross(right, up) == forward.
#pragma once

#include <cmath>
#include <stdexcept>

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"

namespace eng {

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
    // Lifts a 2D point onto the z = 0 plane.
    constexpr Vector3(const Vector2& v) : x(v.x), y(v.y), z(0.0f) {}

    static constexpr Vector3 zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 one() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vector3 left() { return {-1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vector3 back() { return {0.0f, 0.0f, -1.0f}; }

    constexpr float& operator[](int i) {
        switch (i) {
            case 0:
                return x;
            case 1:
                return y;
            case 2:
                return z;
            default:
                throw std::out_of_range("Vector3 index out of range");
        }
    }
    constexpr float operator[](int i) const { return const_cast<Vector3&>(*this)[i]; }

    // Drops z.
    constexpr Vector2 xy() const { return {x, y}; }
    constexpr void Set(float newX, float newY, float newZ) {
        x = newX;
        y = newY;
        z = newZ;
    }
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Unit vector; the zero vector when the length is below 1e-5 (no NaN from tiny inputs).
    Vector3 normalized() const {
        const float m = magnitude();
        return m > 1e-5f ? Vector3(x / m, y / m, z / m) : zero();
    }
    void Normalize() { *this = normalized(); }
    static Vector3 Normalize(const Vector3& v) { return v.normalized(); }

    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3& operator+=(const Vector3& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vector3& operator-=(const Vector3& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr Vector3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr Vector3& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }
    friend constexpr Vector3 operator+(Vector3 a, const Vector3& b) { return a += b; }
    friend constexpr Vector3 operator-(Vector3 a, const Vector3& b) { return a -= b; }
    friend constexpr Vector3 operator*(Vector3 a, float s) { return a *= s; }
    friend constexpr Vector3 operator*(float s, Vector3 a) { return a *= s; }
    friend constexpr Vector3 operator/(Vector3 a, float s) { return a /= s; }
    // Component-wise product and quotient.
    friend constexpr Vector3 operator*(const Vector3& a, const Vector3& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    friend constexpr Vector3 operator/(const Vector3& a, const Vector3& b) {
        return {a.x / b.x, a.y / b.y, a.z / b.z};
    }
    // Approximate: squared distance below 1e-10.
    friend constexpr bool operator==(const Vector3& a, const Vector3& b) {
        return (a - b).sqrMagnitude() < 1e-10f;
    }

    static constexpr float Dot(const Vector3& a, const Vector3& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z;
    }
    static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }
    static constexpr Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
        return a + (b - a) * t;
    }
    static constexpr Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
        const Vector3 delta = target - current;
        const float dist = delta.magnitude();
        if (dist <= maxDistanceDelta || dist == 0.0f) return target;
        return current + delta / dist * maxDistanceDelta;
    }
    static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) { return a * b; }
    static constexpr Vector3 Min(const Vector3& a, const Vector3& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
    }
    static constexpr Vector3 Max(const Vector3& a, const Vector3& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
    }
    static Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
        const float sq = v.sqrMagnitude();
        if (sq <= maxLength * maxLength) return v;
        return v / std::sqrt(sq) * maxLength;
    }
    // Component of v along onNormal (which need not be unit); zero for a zero normal.
    static constexpr Vector3 Project(const Vector3& v, const Vector3& onNormal) {
        const float sq = onNormal.sqrMagnitude();
        if (sq < 1e-15f) return zero();
        return onNormal * (Dot(v, onNormal) / sq);
    }
    static constexpr Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
        return v - Project(v, planeNormal);
    }
    // Mirrors inDirection off the plane with the given (unit) normal.
    static constexpr Vector3 Reflect(const Vector3& inDirection, const Vector3& inNormal) {
        return inDirection - inNormal * (2.0f * Dot(inNormal, inDirection));
    }
    // Unsigned angle in degrees, 0 when either vector is (near) zero.
    static float Angle(const Vector3& from, const Vector3& to) {
        const float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
        if (denom < 1e-15f) return 0.0f;
        return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    }
    // Angle from -> to, signed so that AngleAxis(result, axis) turns from towards to (for to off the axis).
    static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
        const float s = Dot(axis, Cross(from, to));
        return Angle(from, to) * (s < 0.0f ? -1.0f : 1.0f);
    }
    // Spherical interpolation of direction, linear of length; t clamped. Opposite directions turn
    // about an arbitrary perpendicular axis.
    static Vector3 Slerp(const Vector3& a, const Vector3& b, float t) {
        return SlerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Vector3 SlerpUnclamped(const Vector3& a, const Vector3& b, float t);
    // Turns current towards target by at most maxRadiansDelta and changes its length by at most
    // maxMagnitudeDelta.
    static Vector3 RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                                 float maxMagnitudeDelta);
    // Any unit vector perpendicular to v (v need not be unit; zero gives right()).
    static Vector3 AnyPerpendicular(const Vector3& v);
};

}  // namespace eng
