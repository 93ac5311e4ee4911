// Platform: what the frame loop needs from the machine it runs on. Two implementations exist or will:
// HeadlessPlatform (no window, fixed screen size) and the SDL window platform. A new platform
// implements these five calls and nothing else; everything it cannot serve it logs once.
#pragma once

namespace eng {

class Platform {
  public:
    virtual ~Platform() = default;

    // Called once at the start of every frame, before the World's frame. Drains the platform's event
    // queue (window, keys, pointer) into the engine. Returns false when the user asked to close the
    // program (window closed, quit key of the platform); the loop then ends after this call.
    virtual bool PumpEvents() = 0;

    // Called once at the end of every frame: shows what the renderer drew (swaps buffers).
    virtual void Present() = 0;

    // True when there is no window, sound or GPU; the renderer and audio pick their null devices.
    virtual bool IsHeadless() const = 0;

    // The drawable size in pixels and its density; read after every PumpEvents, so a resize shows
    // in the next frame's layout.
    virtual int ScreenWidth() const = 0;
    virtual int ScreenHeight() const = 0;
    virtual float ScreenDpi() const { return 96.0f; }
};

}  // namespace eng
