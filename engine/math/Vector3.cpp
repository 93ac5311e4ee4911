// Vector3: the out-of-line direction interpolations.
#include "engine/math/Vector3.h"

namespace eng {

Vector3 Vector3::AnyPerpendicular(const Vector3& v) {
    const Vector3 n = v.normalized();
    if (n == zero()) return right();
    // Cross with the world axis least aligned with v, so the result is well conditioned.
    const Vector3 helper = Mathf::Abs(n.x) < 0.9f ? right() : up();
    return Cross(n, helper).normalized();
}

namespace {
// Turns unit vector a towards unit vector b by angle radians in their common plane.
Vector3 TurnTowards(const Vector3& a, const Vector3& b, float angle) {
    const float dot = Mathf::Clamp(Vector3::Dot(a, b), -1.0f, 1.0f);
    Vector3 ortho = b - a * dot;
    if (ortho.sqrMagnitude() < 1e-12f) ortho = Vector3::AnyPerpendicular(a);  // parallel or opposite
    ortho.Normalize();
    return a * std::cos(angle) + ortho * std::sin(angle);
}
}  // namespace

Vector3 Vector3::SlerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    const float lenA = a.magnitude();
    const float lenB = b.magnitude();
    if (lenA < 1e-5f || lenB < 1e-5f) return LerpUnclamped(a, b, t);
    const Vector3 na = a / lenA;
    const Vector3 nb = b / lenB;
    const float dot = Mathf::Clamp(Dot(na, nb), -1.0f, 1.0f);
    const float theta = std::acos(dot);
    return TurnTowards(na, nb, theta * t) * Mathf::LerpUnclamped(lenA, lenB, t);
}

Vector3 Vector3::RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                               float maxMagnitudeDelta) {
    const float lenC = current.magnitude();
    const float lenT = target.magnitude();
    if (lenC < 1e-5f || lenT < 1e-5f) return MoveTowards(current, target, maxMagnitudeDelta);
    const Vector3 nc = current / lenC;
    const Vector3 nt = target / lenT;
    const float angle = std::acos(Mathf::Clamp(Dot(nc, nt), -1.0f, 1.0f));
    const Vector3 dir = angle <= maxRadiansDelta ? nt : TurnTowards(nc, nt, maxRadiansDelta);
    return dir * Mathf::MoveTowards(lenC, lenT, maxMagnitudeDelta);
}

}  // namespace eng
