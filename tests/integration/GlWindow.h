// GlWindow: an offscreen window (SDL's offscreen driver unless SDL_VIDEODRIVER says otherwise) with a
// GL device and a Renderer on it, sized as the screen, for tests that look at drawn pixels.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/app/SdlPlatform.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/GlDevice.h"
#include "engine/render/Renderer.h"

struct GlWindow {
    std::unique_ptr<eng::SdlPlatform> platform;
    std::unique_ptr<eng::Renderer> renderer;

    // False, with the reason in `error`, when no window or GL device can be had.
    bool Open(int width, int height, const char* title, std::string& error) {
        if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        eng::Log::SetQuiet(true);
        platform = eng::SdlPlatform::Create(width, height, title, error);
        if (!platform) return false;
        auto device = eng::GlDevice::Create(platform->contextAlive(), error);
        if (!device) return false;
        renderer = std::make_unique<eng::Renderer>(std::move(device));
        eng::Screen::Set(width, height, 96);
        return true;
    }
    // The renderer goes before the window whose context it draws with.
    void Close() {
        renderer.reset();
        platform.reset();
    }
};
