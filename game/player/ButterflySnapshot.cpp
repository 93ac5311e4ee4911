// The butterfly's snapshot keys.
#include "game/player/ButterflySnapshot.h"

#include <nlohmann/json.hpp>

#include "engine/app/StateSnapshot.h"
#include "engine/core/Transform.h"
#include "game/player/ButterflyScript.h"

namespace game {

// Registers one callback, at most once per process, that merges the local butterfly's state into a
// shared JSON entry and keeps the other fields already there.
void ButterflySnapshot::Install() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    eng::StateSnapshot::AddProvider(Fill);
}

void ButterflySnapshot::Fill(nlohmann::json& snapshot) {
    ButterflyScript* butterfly = GoodyScript::gButterfly;
    if (!butterfly || GoodyScript::gThis != butterfly) return;
    nlohmann::json& creature = snapshot["creature"];
    // Indexing a missing key has just inserted null, so this catches an absent entry as well as a
    // non-object one, which is replaced whole.
    if (!creature.is_object()) {
        const eng::Vector3 p = butterfly->transform().position();
        creature = {{"kind", "butterfly"}, {"position", {p.x, p.y, p.z}}};
    }
    creature["flying"] = butterfly->pFlying;
    creature["nectar"] = butterfly->pNectar;
    creature["anim"] = butterfly->pAnimName;
}

}  // namespace game
