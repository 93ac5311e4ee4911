// RenderSettings: defaults.
#include "engine/render/RenderSettings.h"

namespace eng {

// Holds the fog and ambient values as shared statics that the Renderer copies into each camera's
// view; they start out with the same values Reset() writes, so a changed default must be changed
// in both places.
bool RenderSettings::fog = false;
Color RenderSettings::fogColor{0.5f, 0.5f, 0.5f, 1.0f};
FogMode RenderSettings::fogMode = FogMode::ExponentialSquared;
float RenderSettings::fogDensity = 0.01f;
float RenderSettings::fogStartDistance = 0.0f;
float RenderSettings::fogEndDistance = 300.0f;
Color RenderSettings::ambientLight{0.2f, 0.2f, 0.2f, 1.0f};

void RenderSettings::Reset() {
    fog = false;
    fogColor = Color(0.5f, 0.5f, 0.5f, 1.0f);
    fogMode = FogMode::ExponentialSquared;
    fogDensity = 0.01f;
    fogStartDistance = 0.0f;
    fogEndDistance = 300.0f;
    ambientLight = Color(0.2f, 0.2f, 0.2f, 1.0f);
}

}  // namespace eng
