// The hazards' snapshot keys.
#include "game/hazards/PerilSnapshot.h"

#include <nlohmann/json.hpp>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/hazards/SeaScript.h"
#include "game/hazards/SpiderMove.h"
#include "game/hud/GUIScript.h"
#include "game/player/GoodyScript.h"

namespace game {

// Reads the death screen, the sea and the spiders afresh on each call and keeps no state between
// calls. Without a local creature the spiders are still counted, but the nearest distance stays
// null.
void PerilSnapshot::Fill(nlohmann::json& snapshot) {
    snapshot["deathScreen"] = GoodyScript::gThis && GUIScript::ShowsDeathScreen()
                                  ? nlohmann::json(GUIScript::DeathText())
                                  : nullptr;
    snapshot["underWater"] = SeaScript::gThis && SeaScript::gGoodyUnderWater;
    const auto spiders = eng::World::Get().FindObjectsOfType<SpiderMove>();
    nlohmann::json nearest = nullptr;
    if (GoodyScript::gTrans) {
        const eng::Vector3 me = GoodyScript::gTrans->position();
        for (const SpiderMove* spider : spiders) {
            const float d = eng::Vector3::Distance(me, spider->transform().position());
            // The null test has to come first, since reading a float from a null JSON value
            // throws. Distances of 12, 7 and 9 leave 7.
            if (nearest.is_null() || d < nearest.get<float>()) nearest = d;
        }
    }
    snapshot["spiders"] = {{"count", spiders.size()}, {"nearest", nearest}};
}

}  // namespace game
