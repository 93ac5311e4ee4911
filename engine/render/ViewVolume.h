// ViewVolume: the six planes of a camera's view volume, taken from its clip matrix (projection ×
// world to camera), for testing bounding spheres against what the camera can see.
#pragma once

#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"

namespace eng {

class ViewVolume {
  public:
    explicit ViewVolume(const Matrix4x4& clip);

    // True when the sphere reaches into the volume (or lies across a plane); false only when it lies
    // wholly outside one of the planes.
    bool Touches(const Vector3& centre, float radius) const;

  private:
    struct Plane {
        float a = 0, b = 0, c = 0, d = 0;  // inside: a·x + b·y + c·z + d ≥ 0, (a, b, c) unit length
    };
    Plane planes_[6];
};

}  // namespace eng
