// ViewVolume: planes from the rows of the clip matrix (Gribb and Hartmann's extraction): a point is
// inside when −w ≤ x, y, z ≤ w in clip space, i.e. row 3 ± row i ≥ 0.
#include "engine/render/ViewVolume.h"

#include <cmath>

namespace eng {

ViewVolume::ViewVolume(const Matrix4x4& clip) {
    for (int i = 0; i < 3; ++i)
        for (int side = 0; side < 2; ++side) {
            const float sign = side == 0 ? 1.0f : -1.0f;
            Plane& p = planes_[2 * i + side];
            p.a = clip(3, 0) + sign * clip(i, 0);
            p.b = clip(3, 1) + sign * clip(i, 1);
            p.c = clip(3, 2) + sign * clip(i, 2);
            p.d = clip(3, 3) + sign * clip(i, 3);
            const float length = std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c);
            if (length > 0) {
                p.a /= length;
                p.b /= length;
                p.c /= length;
                p.d /= length;
            }
        }
}

bool ViewVolume::Touches(const Vector3& centre, float radius) const {
    for (const Plane& p : planes_)
        if (p.a * centre.x + p.b * centre.y + p.c * centre.z + p.d < -radius) return false;
    return true;
}

}  // namespace eng
