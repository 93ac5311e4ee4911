// Quaternion: construction from angles and directions, interpolation and Euler extraction.
#include "engine/math/Quaternion.h"

#include <cmath>

namespace eng {

namespace {
// Builds quaternions from angles, axes and directions, blends between them, and reads Euler angles
// or an axis and angle back out. LookRotation goes through FromBasis, or through FromToRotation
// when forward and up are parallel, while Slerp and RotateTowards end in SlerpUnclamped. The
// interpolations treat q and -q as one rotation and normalise their result. A quaternion holds the
// sine and cosine of half the turn, hence the halved conversion factor.
constexpr float kHalfDeg2Rad = Mathf::Deg2Rad * 0.5f;

// Quaternion of the rotation matrix with columns right, up, forward (an orthonormal basis).
Quaternion FromBasis(const Vector3& r, const Vector3& u, const Vector3& f) {
    // Element (row, col): column 0 is r, 1 is u, 2 is f.
    const float m00 = r.x, m10 = r.y, m20 = r.z;
    const float m01 = u.x, m11 = u.y, m21 = u.z;
    const float m02 = f.x, m12 = f.y, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    // Pick the largest diagonal term so the square root stays well away from zero.
    if (trace > 0.0f) {
        // For a rotation matrix trace + 1 is 4 * w * w, so s is 4w and divides the off-diagonal
        // differences into x, y and z. The identity has trace 3, giving s = 4 and w = 1.
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        // A half turn about y has diagonal -1, 1, -1 and trace -1, so it lands here with s = 4, y
        // = 1 and w = 0.
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return Quaternion::Normalize(q);
}

float WrapDegrees(float deg) {
    const float r = Mathf::Repeat(deg, 360.0f);
    // A remainder of exactly 360 becomes 0, which keeps the range half-open.
    return r >= 360.0f ? 0.0f : r;
}
}  // namespace

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    const float sx = std::sin(xDeg * kHalfDeg2Rad), cx = std::cos(xDeg * kHalfDeg2Rad);
    const float sy = std::sin(yDeg * kHalfDeg2Rad), cy = std::cos(yDeg * kHalfDeg2Rad);
    const float sz = std::sin(zDeg * kHalfDeg2Rad), cz = std::cos(zDeg * kHalfDeg2Rad);
    const Quaternion qx(sx, 0, 0, cx), qy(0, sy, 0, cy), qz(0, 0, sz, cz);
    // The rightmost factor acts first. eulerAngles() takes apart this same product, so the order
    // must change in both places or in neither.
    return qy * qx * qz;
}

Quaternion Quaternion::AngleAxis(float angleDeg, const Vector3& axis) {
    const Vector3 n = axis.normalized();
    if (n == Vector3::zero()) return identity();
    const float s = std::sin(angleDeg * kHalfDeg2Rad);
    return {n.x * s, n.y * s, n.z * s, std::cos(angleDeg * kHalfDeg2Rad)};
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    const Vector3 f = forward.normalized();
    if (f == Vector3::zero()) return identity();
    Vector3 r = Vector3::Cross(up, f);
    // With a unit up the squared length is the squared sine of the angle between up and f, so this
    // catches angles below about 1e-6 radians. A longer or shorter up scales that limit.
    if (r.sqrMagnitude() < 1e-12f) {
        // Looking along up (or with no up at all): no plane to fix the roll, so take the shortest turn
        // from the world forward, which keeps the yaw stable when pitching through the pole.
        return FromToRotation(Vector3::forward(), f);
    }
    r.Normalize();
    // f and r are unit length and perpendicular, so u needs no normalising.
    const Vector3 u = Vector3::Cross(f, r);
    return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    const Vector3 a = from.normalized();
    const Vector3 b = to.normalized();
    if (a == Vector3::zero() || b == Vector3::zero()) return identity();
    const float d = Vector3::Dot(a, b);
    if (d >= 1.0f - 1e-7f) return identity();
    // For opposite directions the cross product and 1 + d both vanish and hold no usable axis, so
    // a perpendicular one is chosen. w is 0 because cos(90) is 0.
    if (d <= -1.0f + 1e-6f) {
        const Vector3 axis = Vector3::AnyPerpendicular(a);
        return {axis.x, axis.y, axis.z, 0.0f};  // half turn
    }
    const Vector3 c = Vector3::Cross(a, b);
    // The cross product has length sin(angle) and 1 + d is 1 + cos(angle), which stand in the
    // ratio of the half angle's sine and cosine. At 90 degrees both are 1, and normalising gives
    // 0.7071 each.
    return Normalize({c.x, c.y, c.z, 1.0f + d});
}

Quaternion Quaternion::Inverse(const Quaternion& q) {
    const float n = Dot(q, q);
    if (n < 1e-20f) return identity();
    // Dividing the conjugate by the squared length also inverts non-unit input: (0, 0, 0, 2) gives
    // w = 2 / 4 = 0.5.
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quaternion Quaternion::Normalize(const Quaternion& q) {
    const float n = std::sqrt(Dot(q, q));
    if (n < 1e-10f) return identity();
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    const Quaternion na = Normalize(a);
    Quaternion nb = Normalize(b);
    float d = Dot(na, nb);
    if (d < 0.0f) {  // q and -q are the same rotation; go the short way
        nb = {-nb.x, -nb.y, -nb.z, -nb.w};
        d = -d;
    }
    float wa, wb;
    if (d > 0.9995f) {
        wa = 1.0f - t;  // nearly equal: sin(theta) would lose precision
        wb = t;
    } else {
        const float theta = std::acos(d);
        const float s = std::sin(theta);
        // theta is half the turn between the two rotations. For rotations 90 degrees apart it is
        // 45, and t = 0.5 gives both weights sin(22.5) / sin(45), about 0.541.
        wa = std::sin((1.0f - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    return Normalize(
        {na.x * wa + nb.x * wb, na.y * wa + nb.y * wb, na.z * wa + nb.z * wb, na.w * wa + nb.w * wb});
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    // The inputs are not normalised first, so a longer quaternion pulls the blend towards itself.
    // The sign flip keeps to the short way round.
    const float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    const float wa = 1.0f - t;
    const float wb = t * sign;
    return Normalize({a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    const float angle = Angle(from, to);
    // Equal rotations would otherwise divide by zero below.
    if (angle == 0.0f) return to;
    // With 40 degrees to go and a limit of 10, t is 0.25. Only the upper end is bounded, so a
    // negative limit turns away from the target.
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    const double na = std::sqrt(static_cast<double>(Dot(a, a)));
    const double nb = std::sqrt(static_cast<double>(Dot(b, b)));
    if (na * nb < 1e-20) return 0.0f;
    // The absolute value makes q and -q equal and caps the angle at 180; dividing by the lengths
    // admits non-unit input. The ratio is the cosine of half the angle, so 0.7071 means 90
    // degrees.
    const double d = std::fabs(static_cast<double>(Dot(a, b))) / (na * nb);
    if (d >= 1.0) return 0.0f;
    return static_cast<float>(2.0 * std::acos(d) * (180.0 / 3.14159265358979323846));
}

Vector3 Quaternion::eulerAngles() const {
    const Quaternion q = Normalize(*this);
    // Rotation matrix entries needed for R = Ry * Rx * Rz.
    const float m12 = 2.0f * (q.y * q.z - q.w * q.x);
    // m12 is -sin(x). Rounding can push it just past 1, where asin would return NaN.
    const float sx = Mathf::Clamp(-m12, -1.0f, 1.0f);
    float ex, ey, ez;
    // The limit puts x within about 0.26 degrees of the pole on the other branch, where it snaps
    // to exactly 90 or -90.
    if (std::fabs(sx) < 0.99999f) {
        const float m02 = 2.0f * (q.x * q.z + q.w * q.y);
        const float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
        const float m10 = 2.0f * (q.x * q.y + q.w * q.z);
        const float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
        ex = std::asin(sx);
        // Both arguments carry the factor cos(x), which is positive here and cancels; the z line
        // relies on the same. Euler(100, 0, 0) therefore reads back as (80, 180, 180), the same
        // rotation.
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // Gimbal pole: y and z turn about the same axis; fold everything into y.
        const float m20 = 2.0f * (q.x * q.z - q.w * q.y);
        const float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
        ex = sx > 0.0f ? Mathf::PI * 0.5f : -Mathf::PI * 0.5f;
        // With z taken as 0, m20 is -sin(y) and m00 is cos(y).
        ey = std::atan2(-m20, m00);
        ez = 0.0f;
    }
    return {WrapDegrees(ex * Mathf::Rad2Deg), WrapDegrees(ey * Mathf::Rad2Deg),
            WrapDegrees(ez * Mathf::Rad2Deg)};
}

void Quaternion::ToAngleAxis(float& angleDeg, Vector3& axis) const {
    Quaternion q = Normalize(*this);
    const float s = std::sqrt(Mathf::Max(0.0f, 1.0f - q.w * q.w));
    // A negative w gives more than 180 degrees: w = -0.5 yields 240 about the stored axis.
    angleDeg = 2.0f * std::acos(Mathf::Clamp(q.w, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    // Near 0 or 360 degrees the vector part is too small to divide by, so a fixed axis stands in.
    if (s < 1e-6f) {
        axis = Vector3::right();
        return;
    }
    axis = Vector3(q.x / s, q.y / s, q.z / s);
}

bool operator==(const Quaternion& a, const Quaternion& b) {
    const double na = std::sqrt(static_cast<double>(Quaternion::Dot(a, a)));
    const double nb = std::sqrt(static_cast<double>(Quaternion::Dot(b, b)));
    // A near-zero quaternion has no direction to compare, so it equals only another near-zero one.
    if (na < 1e-10 || nb < 1e-10) return na < 1e-10 && nb < 1e-10;
    return std::fabs(static_cast<double>(Quaternion::Dot(a, b))) / (na * nb) > 1.0 - 1e-6;
}

}  // namespace eng
