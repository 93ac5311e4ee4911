// SdlPlatform: the desktop window. An SDL2 window with an OpenGL 3.3 core context and vsync; resizes
// update the screen size, F11 toggles fullscreen, closing the window ends the run. Every SDL event is
// also handed to the registered listeners (the input system's SDL backend registers one).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Platform.h"
#include "engine/core/Screen.h"

union SDL_Event;
struct SDL_Window;

namespace eng {

class SdlPlatform : public Platform {
  public:
    using EventListener = std::function<void(const SDL_Event&)>;

    // Opens the window and makes its GL context current. Returns nullptr with the reason in `error`
    // when there is no usable video device (SDL cannot start, SDL fell back to its offscreen driver
    // without being asked to, or no GL 3.3 core context is available).
    static std::unique_ptr<SdlPlatform> Create(int width, int height, const std::string& title,
                                               std::string& error);
    ~SdlPlatform() override;

    bool PumpEvents() override;
    void Present() override;
    bool IsHeadless() const override { return false; }
    int ScreenWidth() const override { return width_; }
    int ScreenHeight() const override { return height_; }
    float ScreenDpi() const override { return dpi_; }

    // Listeners run inside PumpEvents, on the main thread, in the order they were added, for every
    // event (including the window events this platform handles itself). Returns an id for removal.
    int AddEventListener(EventListener listener);
    void RemoveEventListener(int id);

    void SetFullscreen(bool fullscreen);
    bool fullscreen() const { return fullscreen_; }
    // The SDL video driver in use ("x11", "wayland", "offscreen", ...).
    std::string videoDriver() const;
    // True while the GL context exists; GPU objects that outlive the window check it.
    std::shared_ptr<const bool> contextAlive() const { return contextAlive_; }

  private:
    SdlPlatform() = default;
    void UpdateDrawableSize();
    void ListDisplayModes();
    void ApplyResolution(const Screen::Resolution& size);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int width_ = 0, height_ = 0;
    float dpi_ = 96.0f;
    bool fullscreen_ = false;
    std::shared_ptr<bool> contextAlive_ = std::make_shared<bool>(false);
    std::vector<std::pair<int, EventListener>> listeners_;
    int nextListenerId_ = 1;
};

}  // namespace eng
