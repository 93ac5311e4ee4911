// Wiring of the engine layers into the frame for the lumiwing program and the tests that run it.
#include "engine/app/EngineSystems.h"

#include <SDL.h>

#include <nlohmann/json.hpp>

#include "engine/app/LaunchOptions.h"
#include "engine/app/Platform.h"
#include "engine/app/SdlPlatform.h"
#include "engine/app/StateSnapshot.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/KeyCode.h"
#include "engine/input/ScriptedInputBackend.h"
#include "engine/input/SdlInputBackend.h"
#include "engine/render/GlDevice.h"
#include "engine/render/NullDevice.h"
#include "engine/render/Renderer.h"
#include "engine/ui/InterfaceControls.h"
#include "engine/ui/InterfaceSystem.h"

namespace eng {
namespace {

// The GL device on a window, the null device headless (or when the window's GL is unusable).
std::shared_ptr<Renderer> MakeRenderer(Platform& platform) {
    if (auto* window = dynamic_cast<SdlPlatform*>(&platform)) {
        std::string error;
        if (auto device = GlDevice::Create(window->contextAlive(), error))
            return std::make_shared<Renderer>(std::move(device));
        Log::Error("cannot draw in the window (" + error + "): nothing will be shown");
    }
    // Also reached when the window's device fails, so the caller gets a renderer in every case and
    // the program can run on without a picture.
    return std::make_shared<Renderer>(std::make_unique<NullDevice>());
}

}  // namespace

bool InstallEngineSystems(World& world, Platform& platform, const LaunchOptions& options, EngineSystems& out,
                          std::string& error) {
    EngineSystems systems;
    systems.script = std::make_shared<ScriptedInputBackend>();
    if (options.input && !systems.script->LoadFile(*options.input, error)) return false;
    systems.script->SetQueries(
        [](std::string_view key) { return StateSnapshot::ValueText(StateSnapshot::Capture(), key); },
        [](std::string_view name) -> std::optional<Vector2> {
            const auto rect = InterfaceControls::Find(name);
            if (!rect) return std::nullopt;
            return rect->center();
        });
    StateSnapshot::AddProvider([](nlohmann::json& snapshot) {
        nlohmann::json controls = nlohmann::json::array();
        for (const NamedControl& c : InterfaceControls::shown())
            if (c.rect.width > 0 && c.rect.height > 0)  // what a player can see and press
                controls.push_back({{"name", c.name},
                                    {"path", c.path},
                                    {"rect", {c.rect.x, c.rect.y, c.rect.width, c.rect.height}}});
        snapshot["interface"] = std::move(controls);
        // The keys held now by their script names, so a test can tell when a scripted press began.
        nlohmann::json held = nlohmann::json::array();
        for (int k = 0; k < kKeyCodeCount; ++k) {
            const auto key = static_cast<KeyCode>(k);
            if (const std::string_view name = KeyName(key); !name.empty() && Input::GetKey(key))
                held.push_back(std::string(name));
        }
        snapshot["keysHeld"] = std::move(held);
    });

    systems.input = std::make_shared<InputSystem>();
    if (auto* window = dynamic_cast<SdlPlatform*>(&platform)) {
        auto sdlInput = std::make_shared<SdlInputBackend>();
        sdlInput->SetWindowSize(window->ScreenWidth(), window->ScreenHeight());
        window->AddEventListener([sdlInput](const SDL_Event& event) { sdlInput->HandleEvent(event); });
        SDL_StartTextInput();
        systems.input->AddBackend(sdlInput);
    }
    systems.input->AddBackend(systems.script);
    world.AddSystem(systems.input);

    Audio::Init(platform.IsHeadless());

    systems.interface = std::make_shared<InterfaceSystem>();
    world.AddSystem(systems.interface);
    // After the interface system, so its InterfacePass draws the list this frame's pass just built.
    systems.renderer = MakeRenderer(platform);
    systems.renderer->SetInterfaceDrawList(&ui::FrameDrawList());
    world.AddSystem(systems.renderer);

    out = std::move(systems);
    return true;
}

}  // namespace eng
