// Point light fall-off and the choice of the lights a view is drawn with.
#include "engine/render/PointLightChoice.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/render/RenderDevice.h"

namespace eng {
namespace {

// The six planes of the view volume from the rows of the view-projection matrix, as (normal, d)
// with the inside where dot(normal, p) + d >= 0. Each normal is unit length, so the distance of a
// sphere's centre compares directly with its radius.
struct Plane {
    Vector3 normal;
    float d;
};

void ViewPlanes(const Matrix4x4& m, Plane (&planes)[6]) {
    const auto row = [&](int r) { return std::array<float, 4>{m(r, 0), m(r, 1), m(r, 2), m(r, 3)}; };
    const auto last = row(3);
    for (int i = 0; i < 3; ++i) {
        const auto r = row(i);
        for (int sign = 0; sign < 2; ++sign) {
            const float s = sign == 0 ? 1.0f : -1.0f;
            Vector3 n(last[0] + s * r[0], last[1] + s * r[1], last[2] + s * r[2]);
            float d = last[3] + s * r[3];
            const float length = n.magnitude();
            if (length > 0) {
                n = n / length;
                d /= length;
            }
            planes[2 * i + sign] = {n, d};
        }
    }
}

bool SphereTouches(const Plane (&planes)[6], const Vector3& centre, float radius) {
    for (const Plane& p : planes)
        if (Vector3::Dot(p.normal, centre) + p.d < -radius) return false;
    return true;
}

float Brightness(const Color& c) {
    return std::max({c.r, c.g, c.b});
}

}  // namespace

float PointLightFade(float distance, float range) {
    if (!(range > 0)) return 0;
    const float f = std::clamp(1.0f - distance / range, 0.0f, 1.0f);
    return f * f;
}

int ChoosePointLights(std::span<const PointLightCandidate> lights, const Matrix4x4& viewProjection,
                      const Vector3& eye, int slots, PointLightData* out) {
    Plane planes[6];
    ViewPlanes(viewProjection, planes);
    struct Ranked {
        float gap, brightness, distance;
        const PointLightCandidate* light;
    };
    std::vector<Ranked> ranked;
    ranked.reserve(lights.size());
    for (const PointLightCandidate& light : lights) {
        // A light gone astray (a transform or colour that is not a number) would break the order.
        const Vector3& p = light.position;
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) ||
            !std::isfinite(light.range) || !std::isfinite(Brightness(light.color)))
            continue;
        if (!(light.range > 0) || Brightness(light.color) <= 0) continue;
        if (!SphereTouches(planes, light.position, light.range)) continue;
        const float distance = (light.position - eye).magnitude();
        ranked.push_back({std::max(0.0f, distance - light.range), Brightness(light.color), distance, &light});
    }
    const auto count = std::min<std::size_t>(ranked.size(), static_cast<std::size_t>(std::max(0, slots)));
    std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(count), ranked.end(),
                      [](const Ranked& a, const Ranked& b) {
                          if (a.gap != b.gap) return a.gap < b.gap;
                          if (a.brightness != b.brightness) return a.brightness > b.brightness;
                          return a.distance < b.distance;
                      });
    for (std::size_t i = 0; i < count; ++i)
        out[i] = PointLightData{ranked[i].light->position, ranked[i].light->color, ranked[i].light->range};
    return static_cast<int>(count);
}

}  // namespace eng
