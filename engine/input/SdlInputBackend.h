// SdlInputBackend: turns the SDL window's events into InputEvents. The window platform calls
// HandleEvent for every SDL event it pumps; InputSystem collects them at the next frame's step 1.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/input/InputBackend.h"

union SDL_Event;
struct _SDL_GameController;

namespace eng {

class SdlInputBackend : public InputBackend {
  public:
    SdlInputBackend() = default;
    ~SdlInputBackend() override;
    SdlInputBackend(const SdlInputBackend&) = delete;
    SdlInputBackend& operator=(const SdlInputBackend&) = delete;

    // Queues what the event means for input; other events are ignored. Safe to call for every event.
    void HandleEvent(const SDL_Event& event);
    // Touch positions arrive normalised; they are scaled by the window size (kept up to date from
    // window resize events after this first call).
    void SetWindowSize(int width, int height);

    void Collect(double gameTime, std::vector<InputEvent>& out) override;

  private:
    int FingerIndex(std::int64_t sdlFinger, bool allocate);
    void OpenController(int deviceIndex);
    void CloseController(int instanceId);

    std::vector<InputEvent> queue_;
    int width_ = 1280, height_ = 720;
    std::map<std::int64_t, int> fingers_;              // SDL finger id -> our small finger id
    std::map<int, _SDL_GameController*> controllers_;  // by joystick instance id
};

}  // namespace eng
