// A source of raw input events (the SDL window, a script). InputSystem drains every backend once per
// frame, in the order they were added.
#pragma once

#include <vector>

#include "engine/input/InputEvent.h"

namespace eng {

class InputBackend {
  public:
    virtual ~InputBackend() = default;
    // Appends the events due by `gameTime` (seconds) and forgets them.
    virtual void Collect(double gameTime, std::vector<InputEvent>& out) = 0;
};

}  // namespace eng
