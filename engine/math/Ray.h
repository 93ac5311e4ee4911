// Ray: an origin and a unit direction, as camera picking and physics ray casts use them.
#pragma once

#include "engine/math/Vector3.h"

namespace eng {

struct Ray {
    Vector3 origin;
    Vector3 direction{0, 0, 1};  // kept unit length; a zero direction stays zero

    Ray() = default;
    Ray(const Vector3& origin_, const Vector3& direction_)
        : origin(origin_), direction(direction_.normalized()) {}

    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace eng
