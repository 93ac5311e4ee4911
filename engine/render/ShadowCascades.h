// ShadowCascades: where the sun's shadow maps look. The camera's view out to the shadow distance is
// cut into 2 or 4 slices by depth; each slice gets an orthographic view along the sunlight that holds
// the slice's bounding sphere. With the stable fit the sphere's size does not change as the camera
// turns and its centre moves in whole shadow-map texels, so shadow edges do not crawl.
#pragma once

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/render/QualitySettings.h"

namespace eng {

inline constexpr int kMaxShadowCascades = 4;

struct ShadowCascade {
    // World position to shadow-map coordinates: x, y in 0..1 across the map, z the depth in 0..1.
    Matrix4x4 worldToShadow = Matrix4x4::identity();
    float farDistance = 0;  // camera depth where this slice ends
    float worldTexel = 0;   // world units covered by one shadow-map texel
};

struct ShadowCameraShape {
    Vector3 position;
    Quaternion rotation = Quaternion::identity();
    float fieldOfView = 60;  // vertical, degrees
    float aspect = 1;
    float nearClip = 0.3f;
};

class ShadowCascades {
  public:
    // How far back towards the sun the maps reach beyond a slice's sphere, so tall casters outside the
    // view still throw their shadows into it.
    static constexpr float kCasterReach = 150;

    // The slices' far depths as fractions of the shadow distance.
    static float SplitFraction(int cascade, int count);

    // Fills `out` with `count` (clamped to 1..4) cascades and returns how many; 0 when the distance
    // or count leaves nothing to draw. `nearSlack` widens the nearest cascade's map by that share of
    // its size, so that the map still holds its slice after the camera moves a little.
    static int Fit(const ShadowCameraShape& camera, const Vector3& sunDirection, float distance, int count,
                   ShadowProjection projection, int mapSize, ShadowCascade (&out)[kMaxShadowCascades],
                   float nearSlack = 0);

    // True when a map drawn with `worldToShadow` holds the whole of the camera's view between the two
    // depths, every point at least `margin` (in map coordinates, 0..1) inside its sides and within its
    // depth range: a kept map can still shadow that slice.
    static bool Covers(const ShadowCameraShape& camera, float nearDepth, float farDepth,
                       const Matrix4x4& worldToShadow, float margin);
};

}  // namespace eng
