// Garden registration.
#include "content/gardens/Gardens.h"

#include <string>

#include "content/gardens/GardenNames.h"
#include "content/models/Models.h"
#include "content/skin/BSkin.h"
#include "content/sounds/SoundBank.h"
#include "content/textures/TextureResources.h"
#include "engine/core/World.h"

namespace content {

// Registers the textures, sounds, skin and models, then gives the world four scene names, each
// paired with the function that builds it. The builders are passed on, not called here, so
// registration itself builds no garden.
void RegisterGardens() {
    RegisterTextures();
    RegisterSounds();
    RegisterSkin();
    RegisterModels();
    eng::World::RegisterScene(std::string(GardenName(Garden::OldSycamore)), BuildOldSycamore);
    eng::World::RegisterScene(std::string(GardenName(Garden::GoldenPond)), BuildGoldenPond);
    eng::World::RegisterScene(std::string(GardenName(Garden::JardinDeNuit)), BuildJardinDeNuit);
    eng::World::RegisterScene(kModelViewerScene, BuildModelViewer);
}

}  // namespace content
