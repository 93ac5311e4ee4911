// "splash": the first scene. Its one object carries the game core and the room connection and
// survives every later scene; the core loads the titles as soon as it wakes.
#include "content/plain/GameScenes.h"
#include "content/plain/PlainPrefabs.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/core/GameScript.h"
#include "game/net/MUSScript.h"
#include "game/net/PHPScript.h"

namespace content {

void BuildSplash(eng::World& world) {
    eng::GameObject* core = world.CreateObject("GameCore");
    core->SetActive(false);
    // The core first: within a frame its state machine runs before the connection's pump.
    auto* game = core->AddComponent<game::GameScript>();
    game->pW = GameWingMeshes();
    core->AddComponent<game::MUSScript>();
    core->AddComponent<game::PHPScript>();
    core->SetActive(true);
}

}  // namespace content
