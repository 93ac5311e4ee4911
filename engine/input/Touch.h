// One finger on the screen as Input::GetTouch reports it.
#pragma once

#include "engine/math/Vector2.h"

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;       // screen point: pixels, origin bottom-left
    Vector2 deltaPosition;  // movement this frame, screen points
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace eng
