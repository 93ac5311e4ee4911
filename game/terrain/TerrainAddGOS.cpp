// Flower objects on the solid plants of the level's terrain, then online.
#include "game/terrain/TerrainAddGOS.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainData.h"
#include "game/net/MUSScript.h"
#include "game/terrain/TerrainPlants.h"

namespace game {

// Reads the terrain's plants at start, then leaves the building and the connection to a coroutine.
// BuildPlants works on the list and terrain data that Init filled in, so Init has to come first.
// The connection follows the build in the same coroutine, which fixes their order.
void TerrainAddGOS::Init() {
    terrain_plants::Read(gameObject(), pTerrain, pTerrainData, pTreeInstances);
}

void TerrainAddGOS::Start() {
    Init();
    StartCoroutine(BuildColliders());
}

eng::Routine TerrainAddGOS::BuildColliders() {
    // Start returns here, and the build and the connection wait for the next frame, even when
    // pBuildPlants is false.
    co_await eng::NextFrame{};
    if (pBuildPlants) {
        terrain_plants::Tell("Building Flowers, please wait...");
        BuildPlants();
        terrain_plants::Tell("Flowers loaded");
    }
    MUSScript::ConnectToServer();
}

void TerrainAddGOS::BuildPlants() {
    // Cleared before the terrain check, so built() is empty when there is no terrain data.
    built_.clear();
    if (!pTerrainData) return;
    eng::World& world = gameObject().world();
    eng::Transform& parent = transform();
    const eng::Vector3 origin = parent.position();
    const eng::Vector3 size = pTerrainData->size();
    terrain_plants::PlantMaker maker;
    maker.has = [this](std::size_t kind) { return kind < pGOS.size() && pGOS[kind]; };
    maker.make = [&](const eng::TreeInstance& plant, std::size_t kind, const eng::Vector3& at) {
        eng::GameObject* made = world.Instantiate(*pGOS[kind], at, eng::Quaternion::identity());
        // Instantiate can yield null; it is handed back before the transform is touched.
        if (!made) return made;
        made->transform().SetLocalScale({plant.widthScale, plant.heightScale, plant.widthScale});
        made->transform().SetParent(&parent, true);
        return made;
    };
    const int missing = terrain_plants::BuildSolidPlants(pTreeInstances, size, origin, maker, built_);
    if (missing > 0)
        eng::Log::Warning("terrain builder: " + std::to_string(missing) +
                          " plants of kinds without a template");
}

}  // namespace game
