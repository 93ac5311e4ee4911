// RenderSettings: scene-wide look (fog and ambient light), set by each scene's builder.
#pragma once

#include "engine/math/Color.h"

namespace eng {

enum class FogMode { Linear, Exponential, ExponentialSquared };

class RenderSettings {
  public:
    static bool fog;
    static Color fogColor;
    static FogMode fogMode;         // ExponentialSquared by default: factor = exp(-(density * d)^2)
    static float fogDensity;        // exponential modes
    static float fogStartDistance;  // linear mode
    static float fogEndDistance;
    static Color ambientLight;

    // Back to the defaults (no fog, soft grey ambient); tests and scene loads use it.
    static void Reset();
};

}  // namespace eng
