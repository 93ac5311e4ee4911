// PointLightChoice: how a point light fades with distance (the rule every device's shader follows)
// and which of the scene's point lights light a view when there are more than the device's slots.
#pragma once

#include <span>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"

namespace eng {

struct PointLightData;

// (1 − distance / range)², clamped: 1 at the light, 0 from the range on (and for a range of 0).
float PointLightFade(float distance, float range);

struct PointLightCandidate {
    Vector3 position;
    Color color;  // colour x intensity
    float range = 10;
};

// Writes up to `slots` lights to `out` and returns how many. Only lights whose reach (a sphere of
// their range) touches the view volume of `viewProjection` count. Lights whose reach holds the
// camera come first, then the others by how close their reach comes to the camera; at equal
// reach the brighter one wins, then the nearer one.
int ChoosePointLights(std::span<const PointLightCandidate> lights, const Matrix4x4& viewProjection,
                      const Vector3& eye, int slots, PointLightData* out);

}  // namespace eng
