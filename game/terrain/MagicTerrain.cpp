// The distance swap rebuilds the terrain's plant list on every third frame: near solid plants are
// objects, everything else is drawn by the terrain.
#include "game/terrain/MagicTerrain.h"

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainData.h"
#include "game/core/GameTile.h"
#include "game/player/GoodyScript.h"
#include "game/terrain/TerrainPlants.h"

namespace game {

// Splits the terrain's plants once, at start, into solid ones that can turn into objects and the
// rest, which stay drawn, then switches the solid ones between both forms as the local creature
// moves. TreeLOD works from these lists and pairs pSolidTrees with pModels by index, so neither
// may be reordered alone. The terrain data is changed in place, which is why the copy taken at
// start is written back on quit and on destroy.
MagicTerrain* MagicTerrain::gMagicTerrain = nullptr;

void MagicTerrain::Start() {
    gMagicTerrain = this;
    if (!terrain_plants::Read(gameObject(), pTerrain, pTerrainData, pTreeInstances)) return;
    pStartTrees = pTreeInstances;
    const eng::Vector3 size = pTerrainData->size();
    const eng::Vector3 origin = transform().position();
    for (const eng::TreeInstance& plant : pTreeInstances)
        (GameTile::IsSolidTree(terrain_plants::WorldPosition(plant, size, origin)) ? pSolidTrees
                                                                                   : pTerrainTrees)
            .push_back(plant);
    // Sized by all plants, never fewer than the solid ones, so each index into pSolidTrees is
    // valid here; null means no object stands for that plant.
    pModels.assign(pTreeInstances.size(), nullptr);
}

void MagicTerrain::Update() {
    if (!gCam) {
        gCam = GoodyScript::gTrans;
        return;
    }
    if (++pFrameCount % 3 != 0) return;
    TreeLOD();
    // Reached only on multiples of three, so the count restarts at 1002 and the rhythm of the
    // passes is kept.
    if (pFrameCount > 1000) pFrameCount = 0;
}

void MagicTerrain::TreeLOD() {
    if (!pTerrainData || !pTerrain || !gCam) return;
    // Squared to compare with sqrMagnitude: a billboard distance of 100 gives a limit of 2000, so
    // plants closer than about 44.7 count as near.
    const float limit = pTerrain->treeBillboardDistance * pTerrain->treeBillboardDistance * 0.2f;
    const eng::Vector3 size = pTerrainData->size();
    const eng::Vector3 origin = transform().position();
    const eng::Vector3 creature = gCam->position();
    eng::World& world = gameObject().world();
    std::vector<eng::TreeInstance> drawn;
    drawn.reserve(pSolidTrees.size() + pTerrainTrees.size());
    for (std::size_t i = 0; i < pSolidTrees.size(); ++i) {
        const eng::TreeInstance& plant = pSolidTrees[i];
        const eng::Vector3 at = terrain_plants::WorldPosition(plant, size, origin);
        if ((at - creature).sqrMagnitude() < limit) {
            const auto kind = static_cast<std::size_t>(plant.prototypeIndex);
            // An object from an earlier pass is kept, so a plant that stays near is not
            // instantiated again.
            if (!pModels[i] && plant.prototypeIndex >= 0 && kind < pReplacements.size() &&
                pReplacements[kind]) {
                eng::GameObject* made =
                    world.Instantiate(*pReplacements[kind], at, eng::Quaternion::identity());
                if (made)
                    made->transform().SetLocalScale({plant.widthScale, plant.heightScale, plant.widthScale});
                pModels[i] = made;
            }
            continue;
        }
        drawn.push_back(plant);
        if (pModels[i]) {
            world.Destroy(pModels[i].Get());
            pModels[i] = nullptr;
        }
    }
    drawn.insert(drawn.end(), pTerrainTrees.begin(), pTerrainTrees.end());
    pTerrainData->SetTreeInstances(std::move(drawn));
}

void MagicTerrain::OnApplicationQuit() {
    if (pTerrainData) pTerrainData->SetTreeInstances(pStartTrees);
}

// Leaving the level destroys the component without a quit: the terrain data outlives the scene,
// so it gets its plants back here too.
void MagicTerrain::OnDestroy() {
    OnApplicationQuit();
    // A later instance may have registered itself in its Start; its pointer must survive the end
    // of this one.
    if (gMagicTerrain == this) gMagicTerrain = nullptr;
}

}  // namespace game
