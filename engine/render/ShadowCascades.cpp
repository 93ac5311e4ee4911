// ShadowCascades: slice spheres, light views and texel snapping.
#include "engine/render/ShadowCascades.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"

namespace eng {
namespace {

// The view slice between two depths as a sphere: its centre on the view axis, its radius reaching
// the farthest corner. Depends only on the camera's shape and position, never on where it looks
// sideways, which is what keeps the map's size steady.
void SliceSphere(const ShadowCameraShape& camera, float nearDepth, float farDepth, Vector3& center,
                 float& radius) {
    const float tanY = std::tan(camera.fieldOfView * 0.5f * Mathf::Deg2Rad);
    const float tanX = tanY * camera.aspect;
    const float k2 = tanX * tanX + tanY * tanY;  // squared sideways reach per unit of depth
    // The point on the axis at equal distance from the near and far corners.
    float z = 0.5f * (nearDepth + farDepth) * (1 + k2);
    z = std::min(z, farDepth);
    const float dn = (z - nearDepth) * (z - nearDepth) + nearDepth * nearDepth * k2;
    const float df = (farDepth - z) * (farDepth - z) + farDepth * farDepth * k2;
    radius = std::sqrt(std::max(dn, df));
    const Vector3 forward = camera.rotation * Vector3::forward();
    center = camera.position + forward * z;
}

}  // namespace

float ShadowCascades::SplitFraction(int cascade, int count) {
    static constexpr float kTwo[2] = {1.0f / 3.0f, 1.0f};
    static constexpr float kFour[4] = {0.067f, 0.2f, 0.467f, 1.0f};
    if (count <= 1) return 1.0f;
    if (count == 2) return kTwo[std::clamp(cascade, 0, 1)];
    return kFour[std::clamp(cascade, 0, 3)];
}

int ShadowCascades::Fit(const ShadowCameraShape& camera, const Vector3& sunDirection, float distance,
                        int count, ShadowProjection projection, int mapSize,
                        ShadowCascade (&out)[kMaxShadowCascades], float nearSlack) {
    if (distance <= 0 || count <= 0 || mapSize <= 0) return 0;
    count = count >= 4 ? 4 : count >= 2 ? 2 : 1;
    const Vector3 sun = sunDirection.sqrMagnitude() > 1e-12f ? sunDirection.normalized() : Vector3(0, -1, 0);
    const Vector3 up = std::abs(sun.y) > 0.99f ? Vector3::forward() : Vector3::up();
    const Quaternion lightRotation = Quaternion::LookRotation(sun, up);
    const Vector3 right = lightRotation * Vector3::right();
    const Vector3 lightUp = lightRotation * Vector3::up();
    // Depth to shadow-map coordinates: NDC -1..1 to 0..1 on every axis.
    const Matrix4x4 toTexture =
        Matrix4x4::Translate(Vector3(0.5f, 0.5f, 0.5f)) * Matrix4x4::Scale(Vector3(0.5f, 0.5f, 0.5f));

    float nearDepth = camera.nearClip;
    for (int i = 0; i < count; ++i) {
        const float farDepth = std::max(nearDepth + 0.01f, distance * SplitFraction(i, count));
        Vector3 center;
        float radius = 0;
        SliceSphere(camera, nearDepth, farDepth, center, radius);
        if (i == 0) radius *= 1 + std::max(0.0f, nearSlack);
        if (projection == ShadowProjection::StableFit) {
            // A size that changes only in steps, and a centre on the texel grid of the light's plane.
            radius = std::ceil(radius * 16.0f) / 16.0f;
            const float texel = 2 * radius / static_cast<float>(mapSize);
            const float along = Vector3::Dot(center, sun);
            const float x = std::round(Vector3::Dot(center, right) / texel) * texel;
            const float y = std::round(Vector3::Dot(center, lightUp) / texel) * texel;
            center = right * x + lightUp * y + sun * along;
        }
        const float back = radius + kCasterReach;
        const Vector3 eye = center - sun * back;
        const Matrix4x4 lightView = Matrix4x4::Scale(Vector3(1, 1, -1)) *
                                    Matrix4x4::TRS(eye, lightRotation, Vector3::one()).inverse();
        const Matrix4x4 lightProjection =
            Matrix4x4::Ortho(-radius, radius, -radius, radius, 0, back + radius);
        out[i].worldToShadow = toTexture * lightProjection * lightView;
        out[i].farDistance = farDepth;
        out[i].worldTexel = 2 * radius / static_cast<float>(mapSize);
        nearDepth = farDepth;
    }
    return count;
}

bool ShadowCascades::Covers(const ShadowCameraShape& camera, float nearDepth, float farDepth,
                            const Matrix4x4& worldToShadow, float margin) {
    const float tanY = std::tan(camera.fieldOfView * 0.5f * Mathf::Deg2Rad);
    const float tanX = tanY * camera.aspect;
    const Vector3 forward = camera.rotation * Vector3::forward();
    const Vector3 right = camera.rotation * Vector3::right();
    const Vector3 up = camera.rotation * Vector3::up();
    // The slice is a convex solid and the light's view is orthographic: its corners decide.
    for (const float depth : {nearDepth, farDepth})
        for (const float sx : {-1.0f, 1.0f})
            for (const float sy : {-1.0f, 1.0f}) {
                const Vector3 corner = camera.position + forward * depth + right * (sx * depth * tanX) +
                                       up * (sy * depth * tanY);
                const Vector3 p = worldToShadow.MultiplyPoint3x4(corner);
                if (p.x < margin || p.x > 1 - margin || p.y < margin || p.y > 1 - margin || p.z < 0 ||
                    p.z > 1)
                    return false;
            }
    return true;
}

}  // namespace eng
