// The interface scale factor.
#include "engine/ui/InterfaceScale.h"

#include <algorithm>

#include "engine/core/Screen.h"

namespace eng {

// Fits both axes: for a 1280×720 reference, a 1920×1080 screen gives 1.5, while 1600×720 gives
// min(1.25, 1) = 1 and leaves width to spare.
float InterfaceScale::Factor(float screenWidth, float screenHeight, const Vector2& reference) {
    if (reference.x <= 0 || reference.y <= 0 || screenWidth <= 0 || screenHeight <= 0) return 1;
    return std::min(screenWidth / reference.x, screenHeight / reference.y);
}

float InterfaceScale::ForScreen(const Vector2& reference) {
    return Factor(static_cast<float>(Screen::width), static_cast<float>(Screen::height), reference);
}

}  // namespace eng
