// lumiwing: parses the command line, registers the content, picks the platform and runs the game.
#include <cstdlib>
#include <iostream>
#include <memory>

#include "content/Scenes.h"
#include "content/gardens/PreviewCamera.h"
#include "content/gardens/TerrainEditing.h"
#include "engine/app/Application.h"
#include "engine/app/CommandLine.h"
#include "engine/app/EngineSystems.h"
#include "engine/app/HeadlessPlatform.h"
#include "engine/app/SdlPlatform.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedInputBackend.h"
#include "engine/render/Renderer.h"
#include "game/core/GameStartup.h"
#include "game/paint/Paint3D.h"
#include "game/title/TitleMenuChoice.h"

namespace {

// Checks the command line and the scene name, makes a platform, installs the engine systems into
// the World, loads the first scene and runs the application. The order matters: scenes are
// registered before the name is looked up, and GameStartup::Prepare needs the input that the
// engine systems provide. After the run, an unfinished input script can still change the exit
// code.
bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(name); value && *value) return true;
    return false;
}

// Tries a window first unless headless was asked for, and falls back to a headless platform with a
// log line saying why, so a machine without a screen still runs the game.
std::unique_ptr<eng::Platform> MakePlatform(const eng::LaunchOptions& options) {
    if (!options.headless) {
        // A set SDL_VIDEODRIVER is reason enough to try, since SDL has drivers, such as offscreen,
        // that need no display.
        if (!HasDisplay() && !std::getenv("SDL_VIDEODRIVER")) {
            eng::Log::Info("no display ($DISPLAY and $WAYLAND_DISPLAY are unset): running headless");
        } else {
            std::string error;
            if (auto window = eng::SdlPlatform::Create(options.width, options.height, "Lumiwing", error))
                return window;
            eng::Log::Info("no window (" + error + "): running headless");
        }
    }
    return std::make_unique<eng::HeadlessPlatform>(options.width, options.height);
}

}  // namespace

int main(int argc, char** argv) {
    const auto parsed = eng::CommandLine::Parse(argc, argv);
    if (!parsed.ok()) {
        std::cerr << parsed.error << '\n';
        return eng::CommandLine::kUsageError;
    }
    const eng::LaunchOptions& options = parsed.options;
    if (options.help) {
        std::cout << eng::CommandLine::HelpText();
        return 0;
    }

    content::RegisterScenes();
    game::Paint3D::AddSnapshotKeys();
    // Without --scene the run starts at the splash scene, which goes through the same name check.
    std::string scene = options.scene.value_or(content::kSplashScene);
    if (!eng::World::HasScene(scene)) {
        std::cerr << "lumiwing: --scene: no scene named '" << scene << "'\n";
        return eng::CommandLine::kUsageError;
    }
    // Either title menu opens through "splash", where the game core wakes.
    const auto titleMenu = game::TitleMenuChoice::ForScene(scene);
    // The choice is stored as an override because the scene name that carried it is replaced by
    // the splash scene.
    if (titleMenu) {
        game::TitleMenuChoice::SetOverride(*titleMenu);
        scene = content::kSplashScene;
    }
    // True only for a scene named with --scene that is not a title menu; a plain start gets no
    // preview camera.
    const bool preview = options.scene && !titleMenu;

    eng::Application app(options, MakePlatform(options));
    eng::EngineSystems systems;
    std::string error;
    if (!eng::InstallEngineSystems(eng::World::Get(), app.platform(), options, systems, error)) {
        std::cerr << "lumiwing: --input: " << error << '\n';
        return eng::CommandLine::kUsageError;
    }
    game::GameStartup::Prepare(options, app.platform().IsHeadless(), *systems.input);
    const auto& renderer = systems.renderer;
    // Asked for before the run, because the frame is saved only once the run is over.
    if (options.screenshot) renderer->KeepLastFrame(*options.screenshot);
    eng::World::Get().LoadScene(scene);
    if (preview) content::PreviewCamera::AttachAfterSceneLoad();
    if (options.edit) content::AttachTerrainEditorAfterSceneLoad(*options.scene);
    int exitCode = app.Run();
    // A script stopped at a wait or a missing control did not do what it was written for.
    if (const std::string waiting = systems.script->waitingFor(); !waiting.empty()) {
        std::cerr << "lumiwing: --input: " << waiting << " when the run ended\n";
        // Replaces whatever code the run returned, so a run that ended well still fails here.
        exitCode = 1;
    }
    if (options.screenshot) renderer->SaveLastFrame();
    game::GameStartup::Shutdown();
    return exitCode;
}
