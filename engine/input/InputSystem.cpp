// InputSystem: turns queued backend events into this frame's Input state and edges.
#include "engine/input/InputSystem.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace eng {

void InputSystem::AddBackend(std::shared_ptr<InputBackend> backend) {
    if (backend) backends_.push_back(std::move(backend));
}

void InputSystem::PollInput() {
    Poll(Time::time, Time::deltaTime);
}

void InputSystem::Poll(double gameTime, float dt) {
    Input::BeginFrame();
    events_.clear();
    for (const auto& backend : backends_)
        backend->Collect(gameTime, events_);
    for (const InputEvent& e : events_)
        Input::Apply(e);
    Input::EndFrame(dt);
}

}  // namespace eng
