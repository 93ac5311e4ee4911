// Matrix4x4: a 4x4 float matrix stored column-major (element (row, col) at m[col * 4 + row]), so data()
// can be handed straight to glUniformMatrix4fv with transpose = GL_FALSE. Vectors are columns: M * v.
#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace eng {

struct Matrix4x4 {
    float m[16] = {};

    constexpr Matrix4x4() = default;
    // Four columns.
    constexpr Matrix4x4(const Vector4& c0, const Vector4& c1, const Vector4& c2, const Vector4& c3)
        : m{c0.x, c0.y, c0.z, c0.w, c1.x, c1.y, c1.z, c1.w, c2.x, c2.y, c2.z, c2.w, c3.x, c3.y, c3.z, c3.w} {}

    static constexpr Matrix4x4 zero() { return {}; }
    static constexpr Matrix4x4 identity() { return {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}; }

    constexpr float* data() { return m; }
    constexpr const float* data() const { return m; }
    constexpr float& operator()(int row, int col) { return m[col * 4 + row]; }
    constexpr float operator()(int row, int col) const { return m[col * 4 + row]; }

    constexpr Vector4 GetColumn(int col) const {
        return {m[col * 4], m[col * 4 + 1], m[col * 4 + 2], m[col * 4 + 3]};
    }
    constexpr void SetColumn(int col, const Vector4& v) {
        m[col * 4] = v.x;
        m[col * 4 + 1] = v.y;
        m[col * 4 + 2] = v.z;
        m[col * 4 + 3] = v.w;
    }
    constexpr Vector4 GetRow(int row) const { return {m[row], m[4 + row], m[8 + row], m[12 + row]}; }
    constexpr void SetRow(int row, const Vector4& v) {
        m[row] = v.x;
        m[4 + row] = v.y;
        m[8 + row] = v.z;
        m[12 + row] = v.w;
    }
    constexpr Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }

    // Translation * rotation * scale: scales first, then rotates, then moves.
    static Matrix4x4 TRS(const Vector3& pos, const Quaternion& rot, const Vector3& scale);
    static Matrix4x4 Translate(const Vector3& v);
    static Matrix4x4 Rotate(const Quaternion& q);
    static Matrix4x4 Scale(const Vector3& v);
    // OpenGL clip convention: the eye looks down -z (right-handed eye space, as glm::perspective),
    // clip z in [-w, w] maps near..far to NDC -1..1. Our world is left-handed with z forward, so a
    // camera's view matrix is Scale(1, 1, -1) * inverse(camera TRS) before this projection.
    static Matrix4x4 Perspective(float fovDegrees, float aspect, float zNear, float zFar);
    // Same convention: maps the box to NDC [-1, 1]^3 with z = -near to -1 and z = -far to 1.
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    // A transform placed at from whose forward (+z) looks at to.
    static Matrix4x4 LookAt(const Vector3& from, const Vector3& to, const Vector3& up);

    // Inverse; zero() when the matrix is singular or the result is not finite.
    Matrix4x4 inverse() const;
    Matrix4x4 transpose() const;
    float determinant() const;
    bool isIdentity() const;
    // Rotation part of an orthogonal (possibly scaled) matrix.
    Quaternion rotation() const;
    // Lengths of the basis columns (no sign; shear ignored).
    Vector3 lossyScale() const;

    // Full transform with perspective divide (no divide when w is 0).
    Vector3 MultiplyPoint(const Vector3& p) const;
    // Affine transform: ignores the bottom row.
    constexpr Vector3 MultiplyPoint3x4(const Vector3& p) const {
        return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
    }
    // Upper 3x3 only (directions: no translation).
    constexpr Vector3 MultiplyVector(const Vector3& v) const {
        return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
                m[2] * v.x + m[6] * v.y + m[10] * v.z};
    }

    friend Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
    friend constexpr Vector4 operator*(const Matrix4x4& a, const Vector4& v) {
        return {a.m[0] * v.x + a.m[4] * v.y + a.m[8] * v.z + a.m[12] * v.w,
                a.m[1] * v.x + a.m[5] * v.y + a.m[9] * v.z + a.m[13] * v.w,
                a.m[2] * v.x + a.m[6] * v.y + a.m[10] * v.z + a.m[14] * v.w,
                a.m[3] * v.x + a.m[7] * v.y + a.m[11] * v.z + a.m[15] * v.w};
    }
    // Exact element-wise comparison.
    friend bool operator==(const Matrix4x4& a, const Matrix4x4& b);
};

}  // namespace eng
