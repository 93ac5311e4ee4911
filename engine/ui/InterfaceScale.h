// InterfaceScale: how much larger than the size it was laid out for an interface is drawn on the
// screen. Both interfaces use it: a Canvas and a GUISkin with a reference size are laid out in
// reference units and drawn at this factor, with their text rasterised at the scaled size.
#pragma once

#include "engine/math/Vector2.h"

namespace eng {

class InterfaceScale {
  public:
    // The size the game's screens are laid out for.
    static constexpr Vector2 kReference{1280, 720};

    // The factor that fits `reference` into a screen of this size: the smaller of the two ratios, so a
    // layout made for the reference stays inside the screen whatever its shape. 1 for an empty
    // reference or screen.
    static float Factor(float screenWidth, float screenHeight, const Vector2& reference);
    // The same for the current Screen.
    static float ForScreen(const Vector2& reference);
};

}  // namespace eng
