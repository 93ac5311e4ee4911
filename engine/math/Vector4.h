// Vector4: a 4D float vector for homogeneous coordinates, matrix rows and columns and shader parameters.
#pragma once

#include <cmath>
#include <stdexcept>

#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"

namespace eng {

// Stores four floats and computes on them component by component, with w counted like x, y and z
// in sums, dot products, lengths and equality. The compound operators assign the result of the
// binary ones, and Distance, MoveTowards and the normalising methods build on sqrMagnitude.
// Nothing here gives w a homogeneous meaning: adding, scaling or normalising changes it too, so
// code that needs w = 1 must restore it.
struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_ = 0.0f) : x(x_), y(y_), z(z_), w(w_) {}
    // Not explicit, so a Vector3 converts silently wherever a Vector4 is expected, and then w is
    // 0. A homogeneous point has to pass w = 1 itself.
    constexpr Vector4(const Vector3& v, float w_ = 0.0f) : x(v.x), y(v.y), z(v.z), w(w_) {}

    static constexpr Vector4 zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Vector4 one() { return {1.0f, 1.0f, 1.0f, 1.0f}; }

    constexpr float& operator[](int i) {
        switch (i) {
            case 0:
                return x;
            case 1:
                return y;
            case 2:
                return z;
            case 3:
                return w;
            default:
                throw std::out_of_range("Vector4 index out of range");
        }
    }
    // The const_cast only reuses the switch above; the component is returned by value, so a const
    // vector can't be changed through it.
    constexpr float operator[](int i) const { return const_cast<Vector4&>(*this)[i]; }

    // Drops w (no perspective divide).
    constexpr Vector3 xyz() const { return {x, y, z}; }
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Divides by the four-component length: (0, 3, 0, 4) has length 5 and gives (0, 0.6, 0, 0.8).
    // A length of 1e-5 or less gives zero instead of a division by almost nothing.
    Vector4 normalized() const {
        const float m = magnitude();
        return m > 1e-5f ? Vector4(x / m, y / m, z / m, w / m) : zero();
    }
    void Normalize() { *this = normalized(); }

    constexpr Vector4 operator-() const { return {-x, -y, -z, -w}; }
    friend constexpr Vector4 operator+(const Vector4& a, const Vector4& b) {
        return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
    }
    friend constexpr Vector4 operator-(const Vector4& a, const Vector4& b) {
        return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
    }
    friend constexpr Vector4 operator*(const Vector4& a, float s) {
        return {a.x * s, a.y * s, a.z * s, a.w * s};
    }
    friend constexpr Vector4 operator*(float s, const Vector4& a) { return a * s; }
    // Has no check for s = 0, so callers guard the divisor first, as normalized and MoveTowards
    // do.
    friend constexpr Vector4 operator/(const Vector4& a, float s) {
        return {a.x / s, a.y / s, a.z / s, a.w / s};
    }
    friend constexpr Vector4 operator*(const Vector4& a, const Vector4& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
    }
    constexpr Vector4& operator+=(const Vector4& o) { return *this = *this + o; }
    constexpr Vector4& operator-=(const Vector4& o) { return *this = *this - o; }
    constexpr Vector4& operator*=(float s) { return *this = *this * s; }
    constexpr Vector4& operator/=(float s) { return *this = *this / s; }
    // Approximate: squared distance below 1e-10.
    friend constexpr bool operator==(const Vector4& a, const Vector4& b) {
        // A difference of 1e-6 in one component squares to 1e-12 and counts as equal; 1e-4 squares
        // to 1e-8 and doesn't. Being a tolerance, it isn't transitive, so it can't serve as a key
        // comparison.
        return (a - b).sqrMagnitude() < 1e-10f;
    }

    static constexpr float Dot(const Vector4& a, const Vector4& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    static float Distance(const Vector4& a, const Vector4& b) { return (a - b).magnitude(); }
    // t outside 0..1 extrapolates: from 2 to 6 with t = 1.5 gives 8.
    static constexpr Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t) {
        return a + (b - a) * t;
    }
    static constexpr Vector4 Lerp(const Vector4& a, const Vector4& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Vector4 MoveTowards(const Vector4& current, const Vector4& target, float maxDistanceDelta) {
        const Vector4 delta = target - current;
        const float dist = delta.magnitude();
        // Returning target itself avoids overshoot and rounding drift at the end. The zero test
        // still matters when maxDistanceDelta is negative, where the first test fails for dist = 0
        // and the division below would be 0 / 0.
        if (dist <= maxDistanceDelta || dist == 0.0f) return target;
        return current + delta / dist * maxDistanceDelta;
    }
    static constexpr Vector4 Scale(const Vector4& a, const Vector4& b) { return a * b; }
    static constexpr Vector4 Min(const Vector4& a, const Vector4& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z), Mathf::Min(a.w, b.w)};
    }
    static constexpr Vector4 Max(const Vector4& a, const Vector4& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z), Mathf::Max(a.w, b.w)};
    }
    static constexpr Vector4 Project(const Vector4& v, const Vector4& onNormal) {
        const float sq = onNormal.sqrMagnitude();
        if (sq < 1e-15f) return zero();
        // Dividing by the squared length makes a unit onNormal unnecessary: (3, 4, 0, 0) onto (2,
        // 0, 0, 0) is 6 / 4 = 1.5 times onNormal, so (3, 0, 0, 0).
        return onNormal * (Dot(v, onNormal) / sq);
    }
};

}  // namespace eng
