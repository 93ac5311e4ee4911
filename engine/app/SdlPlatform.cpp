// SdlPlatform: SDL2 window and GL context set-up, the event pump and buffer swaps.
#include "engine/app/SdlPlatform.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/core/Log.h"

namespace eng {

// Opens a desktop window with an OpenGL context, keeps its size, density and fullscreen state, and
// feeds SDL events to listeners. Create does the set-up in a fixed order (video subsystem, GL
// attributes, window, context), and only then measures the window and publishes the display modes.
// After that, each PumpEvents call applies a pending Screen request, drains the queue and passes
// each event on; Present swaps the buffers. Every successful change of window mode ends in
// UpdateDrawableSize, so the cached numbers behind ScreenWidth, ScreenHeight and ScreenDpi follow
// the window.
std::unique_ptr<SdlPlatform> SdlPlatform::Create(int width, int height, const std::string& title,
                                                 std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }
    // With no display SDL quietly picks its offscreen driver; only accept that when it was asked for.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    if (driver && std::strcmp(driver, "offscreen") == 0 &&
        !(requested && std::strcmp(requested, "offscreen") == 0)) {
        error = "no display: SDL fell back to its offscreen driver (set SDL_VIDEODRIVER=offscreen to use it)";
        // No SdlPlatform exists yet to undo the init in its destructor, so this path balances it
        // by hand.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }

    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    // From here the object owns the video subsystem: an early return destroys it, and the
    // destructor copes with a window or context that is still null.
    std::unique_ptr<SdlPlatform> platform(new SdlPlatform());
    platform->window_ =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!platform->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;  // the destructor shuts SDL video down again
    }
    platform->context_ = SDL_GL_CreateContext(platform->window_);
    if (!platform->context_) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    *platform->contextAlive_ = true;
    // The swap interval applies to the current context, so this has to follow
    // SDL_GL_CreateContext. A refusal is only logged.
    if (SDL_GL_SetSwapInterval(1) != 0) Log::Info("vsync is not available on this display");
    platform->UpdateDrawableSize();
    platform->ListDisplayModes();
    Log::Info("window " + std::to_string(platform->width_) + "x" + std::to_string(platform->height_) +
              " on the " + platform->videoDriver() + " video driver");
    return platform;
}

// Clears the shared flag first, so holders of contextAlive() that outlive this object read false.
// The context then goes before its window, and the video subsystem last.
SdlPlatform::~SdlPlatform() {
    *contextAlive_ = false;
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlPlatform::UpdateDrawableSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    // Never reports less than 1 pixel: a 0x0 drawable becomes 1x1, so a division by width or
    // height stays defined.
    width_ = std::max(1, w);
    height_ = std::max(1, h);
    float ddpi = 0;
    const int display = SDL_GetWindowDisplayIndex(window_);
    dpi_ =
        display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0 ? ddpi : 96.0f;
}

void SdlPlatform::ListDisplayModes() {
    std::vector<Screen::Resolution> sizes;
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    // A negative count on error skips the loop, and an empty list is offered.
    const int count = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(display, i, &mode) != 0) continue;
        // SDL lists a size once per refresh rate and format; 1920x1080 at 60 and at 144 Hz becomes
        // one entry.
        const bool known = std::any_of(sizes.begin(), sizes.end(), [&mode](const Screen::Resolution& r) {
            return r.width == mode.w && r.height == mode.h;
        });
        if (!known) sizes.push_back({mode.w, mode.h, true});
    }
    Screen::SetOffered(std::move(sizes));
}

void SdlPlatform::ApplyResolution(const Screen::Resolution& size) {
    if (size.fullscreen) {
        SDL_DisplayMode wanted{};
        wanted.w = size.width;
        wanted.h = size.height;
        SDL_DisplayMode closest{};
        const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
        // The mode must be set before going fullscreen, since SDL_WINDOW_FULLSCREEN uses the
        // window's stored mode. The chain stops at the first failure, leaving fullscreen_ and the
        // cached size as they were.
        if (SDL_GetClosestDisplayMode(display, &wanted, &closest) == nullptr ||
            SDL_SetWindowDisplayMode(window_, &closest) != 0 ||
            SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN) != 0) {
            Log::Warning("cannot show " + std::to_string(size.width) + "x" + std::to_string(size.height) +
                         " full screen: " + SDL_GetError());
            return;
        }
        fullscreen_ = true;
    } else {
        // Leaves fullscreen first, so that the new size applies to a normal window.
        SDL_SetWindowFullscreen(window_, 0);
        SDL_SetWindowSize(window_, size.width, size.height);
        fullscreen_ = false;
    }
    UpdateDrawableSize();
}

bool SdlPlatform::PumpEvents() {
    bool keepRunning = true;
    if (const auto asked = Screen::TakeRequest()) ApplyResolution(*asked);
    SDL_Event event;
    // Keeps draining after a quit event, so listeners still receive whatever was queued behind it.
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                keepRunning = false;
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateDrawableSize();
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) keepRunning = false;
                break;
            case SDL_KEYDOWN:
                // Ignores key repeats; otherwise holding F11 would flip the mode over and over.
                if (event.key.keysym.sym == SDLK_F11 && !event.key.repeat) SetFullscreen(!fullscreen_);
                break;
            default:
                break;
        }
        // A listener may remove itself; iterate over a copy of the ids.
        const auto listeners = listeners_;
        // Because of the copy, a listener removed during this event may still get it once, and one
        // added now starts with the next event.
        for (const auto& [id, listener] : listeners)
            listener(event);
    }
    return keepRunning;
}

void SdlPlatform::Present() {
    SDL_GL_SwapWindow(window_);
}

int SdlPlatform::AddEventListener(EventListener listener) {
    listeners_.emplace_back(nextListenerId_, std::move(listener));
    // Ids count up from 1 and are not reused after removal, so an old id cannot remove a newer
    // listener.
    return nextListenerId_++;
}

void SdlPlatform::RemoveEventListener(int id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void SdlPlatform::SetFullscreen(bool fullscreen) {
    // Uses the desktop's own resolution, unlike ApplyResolution, which switches the display mode.
    if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("cannot change fullscreen: ") + SDL_GetError());
        return;
    }
    fullscreen_ = fullscreen;
    UpdateDrawableSize();
}

std::string SdlPlatform::videoDriver() const {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver ? driver : "none";
}

}  // namespace eng
