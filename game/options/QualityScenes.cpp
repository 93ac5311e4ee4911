// QualityScenes: the first scene load reads the choice; each later one only hands out shadows.
#include "game/options/QualityScenes.h"

#include <memory>

#include "engine/core/World.h"
#include "game/options/GV_Quality.h"

namespace game {

void QualityScenes::AfterSceneLoad() {
    if (!applied_) {
        // The stored settings are open from the first frame on, not before.
        GV_Quality::ToDefaults();
        GV_Quality::FromPrefs();
        applied_ = true;
    }
    GV_Quality::ApplyLightShadows();
}

void QualityScenes::Install() {
    eng::World::Get().AddSystem(std::make_shared<QualityScenes>());
}

}  // namespace game
