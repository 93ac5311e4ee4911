// The butterfly's snapshot keys.
#include "game/player/ButterflySnapshot.h"

#include <nlohmann/json.hpp>

#include "engine/app/StateSnapshot.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/player/ButterflyScript.h"
#include "game/player/CameraOcclusion.h"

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
    if (!creature.is_object()) {
        const eng::Vector3 p = butterfly->transform().position();
        creature = {{"kind", "butterfly"}, {"position", {p.x, p.y, p.z}}};
    }
    creature["flying"] = butterfly->pFlying;
    creature["nectar"] = butterfly->pNectar;
    creature["anim"] = butterfly->pAnimName;
    // How many of the five lines between the camera and the butterfly something covers now, and how
    // many it did from where the orbit alone puts the camera (what the way round the plants saves).
    if (GoodyScript::gCamObj) {
        const eng::Transform& me = butterfly->transform();
        creature["cameraCover"] = CameraOcclusion::CoveredLines(GoodyScript::gCamObj->transform().position(),
                                                                butterfly->BodyCentre(), &me);
        creature["orbitCover"] = butterfly->cameraOcclusion().wantedCoveredLines();
    }
}

}  // namespace game
