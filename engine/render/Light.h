// Light: a directional light (its transform's forward is the direction light travels) or a point
// light (colour x intensity fading to nothing at range).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registered.h"
#include "engine/math/Color.h"
#include "engine/render/QualitySettings.h"

namespace eng {

enum class LightType { Directional, Point };

class Light : public Component {
  public:
    LightType type = LightType::Directional;
    Color color = Color::white();
    float intensity = 1.0f;
    float range = 10.0f;  // point lights only
    // Directional lights only: the brightest one that casts shadows gives the sun shadow maps.
    LightShadows shadows = LightShadows::None;

  private:
    Registered<Light> registered_{this};
};

}  // namespace eng
