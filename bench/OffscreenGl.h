// One offscreen window and GL device shared by every GL benchmark of a benchmark program (SDL's
// offscreen driver unless SDL_VIDEODRIVER names another).
#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/app/SdlPlatform.h"
#include "engine/render/GlDevice.h"
#include "engine/render/Renderer.h"

namespace bench {

struct OffscreenGl {
    std::unique_ptr<eng::SdlPlatform> platform;
    std::shared_ptr<eng::Renderer> renderer;  // null when no window or device could be made: see error
    std::string error;

    // Made on the first call; later calls return the same one whatever they ask.
    static OffscreenGl& Shared(const char* title, int width, int height) {
        static OffscreenGl setup = [&] {
            OffscreenGl s;
            if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
            s.platform = eng::SdlPlatform::Create(width, height, title, s.error);
            if (!s.platform) return s;
            auto device = eng::GlDevice::Create(s.platform->contextAlive(), s.error);
            if (device) s.renderer = std::make_shared<eng::Renderer>(std::move(device));
            return s;
        }();
        return setup;
    }
};

}  // namespace bench
