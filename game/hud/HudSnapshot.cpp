// The display's snapshot keys.
#include "game/hud/HudSnapshot.h"

#include <nlohmann/json.hpp>

#include "engine/app/StateSnapshot.h"
#include "engine/core/Transform.h"
#include "game/hud/GUIScript.h"
#include "game/items/LeafScript.h"
#include "game/items/PickUpScript.h"
#include "game/player/GoodyScript.h"

namespace game {

// Publishes the display, the shared leaf and the pickups as JSON for the state snapshot. Install
// registers Fill behind a process-wide flag, so a repeated call does not add it twice. Fill reads
// the scripts' static pointers, which may be null, and writes all three keys even then.
void HudSnapshot::Install() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    eng::StateSnapshot::AddProvider(&Fill);
}

void HudSnapshot::Fill(nlohmann::json& snapshot) {
    const GUIScript* hud = GUIScript::gThis;
    snapshot["hud"] = {{"chatOpen", GoodyScript::gTalkTog},
                       {"showScores", hud && hud->pShowScores},
                       {"deathScreen", GoodyScript::gThis && GUIScript::ShowsDeathScreen()},
                       {"chatText", hud ? hud->pInputText : std::string()}};
    if (const LeafScript* leaf = LeafScript::gLeaf) {
        const eng::Vector3 p = leaf->transform().position();
        snapshot["leaf"] = {{"position", {p.x, p.y, p.z}},
                            {"rest", {leaf->pPos.x, leaf->pPos.y, leaf->pPos.z}},
                            {"falling", leaf->pFalling},
                            {"placer", leaf->pID}};
    } else {
        snapshot["leaf"] = nullptr;
    }
    nlohmann::json pickups = nlohmann::json::array();
    // A destroyed pickup leaves a null in the registry, which is skipped here. Find an entry by
    // its id, not by its place: with the second of three gone, "_2" comes second.
    for (const PickUpScript* pickup : PickUpScript::gPickUps)
        if (pickup) pickups.push_back({{"id", pickup->pID}, {"active", pickup->pActive}});
    snapshot["pickups"] = std::move(pickups);
}

}  // namespace game
