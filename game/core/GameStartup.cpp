// Start-up and shut-down of the game inside the program.
#include "game/net/PHPScript.h"
#include "game/terrain/TerrainEditRuntime.h"
#include "game/core/GameStartup.h"

#include "engine/app/LaunchOptions.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "game/core/GameStateSnapshot.h"
#include "game/hazards/HazardSnapshot.h"
#include "game/hud/HudSnapshot.h"
#include "game/net/EmbeddedRoomService.h"
#include "game/net/LiteLobbyPeer.h"
#include "game/net/MUSScript.h"
#include "game/options/QualityScenes.h"
#include "game/player/ButterflySnapshot.h"
#include "game/player/LifeCycleSnapshot.h"
#include "game/player/PlayerSnapshot.h"
#include "game/title/BrowserLink.h"
#include "game/title/TitleAutopilot.h"
#include "game/title/TitleMenuChoice.h"

namespace game {
namespace {
// Holds the --server choice in one process-wide slot and sets up the game's additions around a
// run. Prepare installs the snapshot parts and stores that choice; ApplyServerSetting turns it
// into MUSScript::pServer each time it is called, so the override lasts until it is replaced.
// Shutdown stops the embedded room service.
std::optional<std::string>& Override() {
    static std::optional<std::string> server;
    return server;
}
}  // namespace

const std::optional<std::string>& GameStartup::serverOverride() {
    return Override();
}

void GameStartup::SetServerOverride(std::optional<std::string> server) {
    Override() = std::move(server);
}

void GameStartup::ApplyServerSetting() {
    // Written from weakest to strongest: "embedded" stays if no setting is stored, and the
    // override comes last so that it wins.
    MUSScript::pServer = MUSScript::kEmbedded;
    MUSScript::LoadServerSetting();
    if (Override()) MUSScript::pServer = *Override();
}

void GameStartup::Prepare(const eng::LaunchOptions& options, bool headless, eng::InputSystem& input) {
    GameStateSnapshot::Install();
    PlayerSnapshot::Install();
    // After the providers that write "creature": it adds the butterfly's keys to that entry.
    ButterflySnapshot::Install();
    LifeCycleSnapshot::Install();
    HudSnapshot::Install();
    HazardSnapshot::Install();
    QualityScenes::Install();
    TerrainEditRuntime::AddSnapshotKeys();
    // Without --server this stores an empty optional, which also drops an override set earlier.
    SetServerOverride(options.server);
    if (options.wingService) PHPScript::SetServiceOverride(*options.wingService);
    BrowserLink::SetEnabled(!headless);
    if (options.name) {
        // The driver plays the retained title, whichever menu the player has chosen.
        if (!options.scene) TitleMenuChoice::SetOverride(false);
        // The room may be absent here: --name alone is enough to add the driver, while --room
        // alone only gets the warning below.
        input.AddBackend(std::make_shared<TitleAutopilot>(*options.name, options.room));
    } else if (options.room) {
        eng::Log::Warning("--room needs --name: the title screen waits for a player");
    }
}

void GameStartup::Shutdown() {
    EmbeddedRoomService::Stop();
}

}  // namespace game
