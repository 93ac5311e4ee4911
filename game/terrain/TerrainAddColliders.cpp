// Invisible plant-shaped colliders on the solid plants of the level's terrain, then online.
#include "game/terrain/TerrainAddColliders.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/MeshCollider.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainData.h"
#include "game/net/MUSScript.h"
#include "game/terrain/TerrainPlants.h"

namespace game {

// Reads the terrain's plants, builds one child object with a mesh collider for each solid plant
// whose kind has a mesh, and then connects. Start runs Init first because the build needs the
// terrain data and plant list it fills in. The build finishes within Start, so the colliders exist
// before the connection is requested.
void TerrainAddColliders::Init() {
    terrain_plants::Read(gameObject(), pTerrain, pTerrainData, pTreeInstances);
}

void TerrainAddColliders::Start() {
    Init();
    built_.clear();
    if (pTerrainData) {
        eng::World& world = gameObject().world();
        eng::Transform& parent = transform();
        const eng::Vector3 origin = parent.position();
        const eng::Vector3 size = pTerrainData->size();
        terrain_plants::PlantMaker maker;
        maker.has = [this](std::size_t kind) { return kind < pMeshes.size() && pMeshes[kind]; };
        // Uses pMeshes[kind] without a check of its own, so it relies on the kind having passed
        // the test in has. The object gets a collider and no renderer.
        maker.make = [&](const eng::TreeInstance& plant, std::size_t kind, const eng::Vector3& at) {
            eng::GameObject* made = world.CreateObject("PlantCollider");
            made->transform().SetPosition(at);
            made->transform().SetLocalScale({plant.widthScale, plant.heightScale, plant.widthScale});
            made->transform().SetParent(&parent, true);
            made->AddComponent<eng::MeshCollider>()->SetMesh(pMeshes[kind]);
            return made;
        };
        const int missing = terrain_plants::BuildSolidPlants(pTreeInstances, size, origin, maker, built_);
        if (missing > 0)
            eng::Log::Warning("terrain colliders: " + std::to_string(missing) +
                              " plants of kinds without a mesh");
    }
    // Outside the terrain check, so a level without terrain data still goes online.
    MUSScript::ConnectToServer();
}

}  // namespace game
