// The light and air of a garden: sky, fog, ambient light, the sun, and where the level's camera
// first looks.
#pragma once

#include "content/gardens/GardenNames.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace content {

struct GardenLook {
    eng::Color sky;
    eng::Color fogColor;
    float fogDensity;
    eng::Color ambient;
    eng::Color sunColor;
    float sunIntensity;
    eng::Vector3 sunEuler;  // degrees; the light travels along the rotated forward
    eng::Vector3 cameraPosition;
    eng::Vector3 cameraTarget;
};

GardenLook LookOf(Garden garden);

}  // namespace content
