// InputSystem: frame step 1. Drains its backends' events due by this frame's game time into Input.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/System.h"
#include "engine/input/InputBackend.h"

namespace eng {

class InputSystem : public System {
  public:
    // Backends are drained in the order they were added (a window and a script may both feed a run).
    void AddBackend(std::shared_ptr<InputBackend> backend);
    void PollInput() override;
    // The same step for an explicit time and frame length (tests drive frames without a World).
    void Poll(double gameTime, float dt);

  private:
    std::vector<std::shared_ptr<InputBackend>> backends_;
    std::vector<InputEvent> events_;  // reused every frame
};

}  // namespace eng
