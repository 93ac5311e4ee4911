// Matrix4x4: construction of transforms and projections, products and inversion (via glm).
#include "engine/math/Matrix4x4.h"

#include <cmath>
#include <cstring>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>

namespace eng {

namespace {
// Both are 16 column-major floats, so the bytes carry over unchanged.
glm::mat4 ToGlm(const Matrix4x4& a) {
    // glm leaves g uninitialised, so the copy must fill all of it; the assert stops the build if
    // the sizes ever differ.
    glm::mat4 g;
    static_assert(sizeof(g) == sizeof(a.m));
    std::memcpy(&g[0][0], a.m, sizeof(a.m));
    return g;
}
Matrix4x4 FromGlm(const glm::mat4& g) {
    Matrix4x4 a;
    std::memcpy(a.m, &g[0][0], sizeof(a.m));
    return a;
}
}  // namespace

Matrix4x4 Matrix4x4::Translate(const Vector3& v) {
    Matrix4x4 r = identity();
    // An element's index is column * 4 + row, so 12 to 14 are the top of the last column, the
    // translation.
    r.m[12] = v.x;
    r.m[13] = v.y;
    r.m[14] = v.z;
    return r;
}

Matrix4x4 Matrix4x4::Rotate(const Quaternion& rot) {
    // The formula below holds for unit quaternions only; another length would distort the matrix.
    const Quaternion q = Quaternion::Normalize(rot);
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    // Each inner brace is a column, not a row.
    return {{1 - 2 * (yy + zz), 2 * (xy + wz), 2 * (xz - wy), 0},
            {2 * (xy - wz), 1 - 2 * (xx + zz), 2 * (yz + wx), 0},
            {2 * (xz + wy), 2 * (yz - wx), 1 - 2 * (xx + yy), 0},
            {0, 0, 0, 1}};
}

Matrix4x4 Matrix4x4::Scale(const Vector3& v) {
    Matrix4x4 r = identity();
    r.m[0] = v.x;
    r.m[5] = v.y;
    r.m[10] = v.z;
    return r;
}

Matrix4x4 Matrix4x4::TRS(const Vector3& pos, const Quaternion& rot, const Vector3& scale) {
    Matrix4x4 r = Rotate(rot);
    // Scaling the rotation's columns gives translate * rotate * scale without full matrix
    // products: a point is scaled first, then rotated, then moved.
    for (int row = 0; row < 3; ++row) {
        r(row, 0) *= scale.x;
        r(row, 1) *= scale.y;
        r(row, 2) *= scale.z;
    }
    r.m[12] = pos.x;
    r.m[13] = pos.y;
    r.m[14] = pos.z;
    return r;
}

Matrix4x4 Matrix4x4::Perspective(float fovDegrees, float aspect, float zNear, float zFar) {
    // The angle is the vertical field of view; 90 degrees gives f = 1.
    const float f = 1.0f / std::tan(fovDegrees * Mathf::Deg2Rad * 0.5f);
    // The entries not set below must start as zero.
    Matrix4x4 r;
    r(0, 0) = f / aspect;
    r(1, 1) = f;
    // Maps z = -zNear to -1 and z = -zFar to 1 after the divide by w. With near 1 and far 3 the
    // terms are -2 and -3, so z = -3 gives 3 / 3 = 1.
    r(2, 2) = (zFar + zNear) / (zNear - zFar);
    r(2, 3) = 2.0f * zFar * zNear / (zNear - zFar);
    r(3, 2) = -1.0f;
    return r;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    Matrix4x4 r = identity();
    r(0, 0) = 2.0f / (right - left);
    r(1, 1) = 2.0f / (top - bottom);
    r(2, 2) = -2.0f / (zFar - zNear);
    // Moves the middle of the range to 0: for left 0 and right 800, x = 200 gives 0.5 - 1 = -0.5.
    r(0, 3) = -(right + left) / (right - left);
    r(1, 3) = -(top + bottom) / (top - bottom);
    r(2, 3) = -(zFar + zNear) / (zFar - zNear);
    return r;
}

Matrix4x4 Matrix4x4::LookAt(const Vector3& from, const Vector3& to, const Vector3& up) {
    // The result carries the origin to from, so it places an object in the world and is not a view
    // matrix.
    return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one());
}

Matrix4x4 Matrix4x4::inverse() const {
    const glm::mat4 g = ToGlm(*this);
    // A zero matrix tells the caller there is no inverse. This catches an exact zero determinant;
    // the loop below catches inverses that overflow.
    if (glm::determinant(g) == 0.0f) return zero();
    const Matrix4x4 r = FromGlm(glm::inverse(g));
    for (float v : r.m) {
        if (!std::isfinite(v)) return zero();
    }
    return r;
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col)
            r(row, col) = (*this)(col, row);
    }
    return r;
}

float Matrix4x4::determinant() const {
    return glm::determinant(ToGlm(*this));
}

bool Matrix4x4::isIdentity() const {
    return *this == identity();
}

// Rebuilds the rotation from the z and y axes. Column 0 is never read, so mirroring along x is
// lost.
Quaternion Matrix4x4::rotation() const {
    return Quaternion::LookRotation(GetColumn(2).xyz(), GetColumn(1).xyz());
}

// Lengths carry no sign: a scale of -2 comes back as 2.
Vector3 Matrix4x4::lossyScale() const {
    return {GetColumn(0).xyz().magnitude(), GetColumn(1).xyz().magnitude(), GetColumn(2).xyz().magnitude()};
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
    const Vector4 r = *this * Vector4(p, 1.0f);
    if (r.w == 0.0f) return r.xyz();
    // The perspective divide; for plain transforms w is 1 and it changes nothing.
    return r.xyz() / r.w;
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 r;
    // Applies a to each column of b, so the product acts on a vector with b first and then a.
    for (int col = 0; col < 4; ++col)
        r.SetColumn(col, a * b.GetColumn(col));
    return r;
}

// Exact comparison with no tolerance, so isIdentity fails after the slightest rounding error, and
// a NaN element makes a matrix unequal to itself.
bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
    for (int i = 0; i < 16; ++i) {
        if (a.m[i] != b.m[i]) return false;
    }
    return true;
}

}  // namespace eng
