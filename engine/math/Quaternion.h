// Quaternion: rotations as unit quaternions (x, y, z, w). Euler angles are degrees applied z, then x,
// then y: Euler(x, y, z) == AngleAxis(y, up) * AngleAxis(x, right) * AngleAxis(z, forward).
#pragma once

#include <stdexcept>

#include "engine/math/Vector3.h"

namespace eng {

struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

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
                throw std::out_of_range("Quaternion index out of range");
        }
    }
    constexpr float operator[](int i) const { return const_cast<Quaternion&>(*this)[i]; }
    constexpr void Set(float newX, float newY, float newZ, float newW) {
        x = newX;
        y = newY;
        z = newZ;
        w = newW;
    }

    static Quaternion Euler(float xDeg, float yDeg, float zDeg);
    static Quaternion Euler(const Vector3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    // Rotation of angleDeg about axis (normalised here); identity for a zero axis.
    static Quaternion AngleAxis(float angleDeg, const Vector3& axis);
    // Rotation whose forward is `forward` and whose up lies in the plane of forward and `up`. Identity
    // for a zero forward; when forward is parallel to up the shortest turn from world forward is used.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::up());
    // Shortest rotation taking direction from onto direction to; identity when either is zero.
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
    static Quaternion Inverse(const Quaternion& q);
    // Interpolations take the shortest path; Slerp and Lerp clamp t to [0, 1]. Results are unit length.
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Turns from towards to by at most maxDegreesDelta, without overshooting.
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);
    // Angle in degrees between two rotations, in [0, 180].
    static float Angle(const Quaternion& a, const Quaternion& b);
    static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // Unit quaternion; identity for a (near) zero quaternion.
    static Quaternion Normalize(const Quaternion& q);
    void Normalize() { *this = Normalize(*this); }
    Quaternion normalized() const { return Normalize(*this); }

    // Euler angles in degrees, each in [0, 360). At the poles (x = 90 or 270) z is 0 and y carries
    // the whole turn about the vertical.
    Vector3 eulerAngles() const;
    void SetEulerAngles(const Vector3& degrees) { *this = Euler(degrees); }
    // angleDeg in [0, 360]; axis is unit (right() for the identity).
    void ToAngleAxis(float& angleDeg, Vector3& axis) const;

    // Composition: (a * b) * v == a * (b * v).
    friend constexpr Quaternion operator*(const Quaternion& a, const Quaternion& b) {
        return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }
    constexpr Quaternion& operator*=(const Quaternion& o) { return *this = *this * o; }
    // Rotates a vector (q is expected to be unit length).
    friend constexpr Vector3 operator*(const Quaternion& q, const Vector3& v) {
        const Vector3 u(q.x, q.y, q.z);
        const Vector3 t = Vector3::Cross(u, v) * 2.0f;
        return v + t * q.w + Vector3::Cross(u, t);
    }
    // Approximate: the same rotation within about 0.16 degrees; q and -q are equal.
    friend bool operator==(const Quaternion& a, const Quaternion& b);
};

}  // namespace eng
