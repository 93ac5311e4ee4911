// The cell swap rebuilds the terrain's plant list only when the creature changes cell; the map's
// order keeps the rebuilt list in the same order every time.
#include "game/terrain/MagicTerrainCells.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainData.h"
#include "engine/ui/GUI.h"
#include "game/core/GameTile.h"
#include "game/player/GoodyScript.h"
#include "game/terrain/TerrainPlants.h"

namespace game {

// Sorts the solid plants into a grid once, then shows those of the creature's cell as objects.
// Update turns the creature's position into a cell, and a change of cell leads through FindTreesAt
// to TreeCell, which replaces the objects and the terrain's list together. Plants and creature
// share the same index rounding, so both agree on where a cell ends. The terrain data is edited in
// place, and the copy saved in Start undoes that at the end.
MagicTerrainCells* MagicTerrainCells::gMagicTerrain = nullptr;

namespace {

// Truncates a fraction of the terrain's size to a cell number: 0.52 becomes 16.64 and then 16. A
// fraction of exactly 1 would give 32, one past the last cell, and is held at 31. The results are
// whole numbers, so they compare exactly as float map keys.
float CellIndex(float fraction) {
    return std::min(static_cast<float>(static_cast<int>(fraction * MagicTerrainCells::RES)),
                    static_cast<float>(MagicTerrainCells::RES - 1));
}

}  // namespace

void MagicTerrainCells::Start() {
    gMagicTerrain = this;
    std::vector<eng::TreeInstance> plants;
    if (!terrain_plants::Read(gameObject(), pTerrain, pTerrainData, plants)) return;
    pStartTrees = plants;
    const eng::Vector3 size = pTerrainData->size();
    const eng::Vector3 origin = transform().position();
    for (const eng::TreeInstance& plant : plants)
        (GameTile::IsSolidTree(terrain_plants::WorldPosition(plant, size, origin)) ? pInnerTrees
                                                                                   : pOuterTrees)
            .push_back(plant);
    MakeCells();
}

// Clamping gives a creature beyond the terrain's edge the nearest border cell. With origin 0 and
// size 320, x = 165 gives about 0.516 and so cell 16.
MagicTerrainCells::Cell MagicTerrainCells::PosToTerrainLoc(const eng::Vector3& nPos) const {
    if (!pTerrainData) return {0, 0};
    const eng::Vector3 origin = transform().position();
    const eng::Vector3 size = pTerrainData->size();
    const float fx = std::clamp((nPos.x - origin.x) / size.x, 0.0f, 1.0f);
    const float fz = std::clamp((nPos.z - origin.z) / size.z, 0.0f, 1.0f);
    return {CellIndex(fx), CellIndex(fz)};
}

// Creates all 1024 keys first, so a cell without plants still has an empty entry. A plant's
// position is already a fraction of the terrain's size and needs no conversion before CellIndex.
void MagicTerrainCells::MakeCells() {
    pTreeDictionary.clear();
    for (int i = 0; i < RES; ++i)
        for (int j = 0; j < RES; ++j)
            pTreeDictionary[{static_cast<float>(i), static_cast<float>(j)}];
    for (const eng::TreeInstance& plant : pInnerTrees)
        pTreeDictionary[{CellIndex(plant.position.x), CellIndex(plant.position.z)}].push_back(plant);
}

void MagicTerrainCells::Update() {
    // The creature may not exist yet when the level starts; until it does, no frame is counted and
    // no cell is looked up.
    if (!gCam) {
        gCam = GoodyScript::gTrans;
        return;
    }
    if (++pFrameCount % 3 != 0) return;
    pCell = PosToTerrainLoc(gCam->position());
    if (pCell != pOldCell) {
        // Must run before TreeCell, which builds its objects from pCellTrees and would otherwise
        // use the plants of the previous cell.
        FindTreesAt();
        TreeCell();
        pOldCell = pCell;
    }
    if (pFrameCount > 1000) pFrameCount = 0;
}

void MagicTerrainCells::FindTreesAt() {
    const auto it = pTreeDictionary.find(pCell);
    pCellTrees = it == pTreeDictionary.end() ? std::vector<eng::TreeInstance>{} : it->second;
}

void MagicTerrainCells::TreeCell() {
    eng::World& world = gameObject().world();
    // The previous cell's plants return to the terrain's list below, so their objects have to go
    // or the plants would stand there twice.
    for (const auto& model : pCellModels)
        if (model) world.Destroy(model.Get());
    pCellModels.clear();
    if (!pTerrainData) return;
    const eng::Vector3 size = pTerrainData->size();
    const eng::Vector3 origin = transform().position();
    std::vector<eng::TreeInstance> drawn;
    for (const auto& [cell, plants] : pTreeDictionary) {
        if (cell != pCell) {
            drawn.insert(drawn.end(), plants.begin(), plants.end());
            continue;
        }
        for (const eng::TreeInstance& plant : pCellTrees) {
            const auto kind = static_cast<std::size_t>(plant.prototypeIndex);
            if (plant.prototypeIndex < 0 || kind >= pReplacements.size() || !pReplacements[kind]) continue;
            eng::GameObject* made =
                world.Instantiate(*pReplacements[kind], terrain_plants::WorldPosition(plant, size, origin),
                                  eng::Quaternion::identity());
            if (!made) continue;
            // Width serves both x and z: width 2 and height 3 give a scale of (2, 3, 2).
            made->transform().SetLocalScale({plant.widthScale, plant.heightScale, plant.widthScale});
            if (auto* renderer = made->GetComponent<eng::MeshRenderer>())
                if (auto material = renderer->material()) material->SetColor(eng::Color(plant.lightmapColor));
            pCellModels.emplace_back(made);
        }
    }
    drawn.insert(drawn.end(), pOuterTrees.begin(), pOuterTrees.end());
    pTerrainData->SetTreeInstances(std::move(drawn));
}

void MagicTerrainCells::OnGUI() {
    // Counts the solid plants of the whole terrain, so the number does not change with the
    // creature's cell.
    eng::GUI::Label(eng::Rect{10, 200, 200, 30}, "Trees: " + std::to_string(pInnerTrees.size()));
}

void MagicTerrainCells::OnApplicationQuit() {
    if (pTerrainData) pTerrainData->SetTreeInstances(pStartTrees);
}

// Leaving the level destroys the component without a quit: the terrain data outlives the scene,
// so it gets its plants back here too.
void MagicTerrainCells::OnDestroy() {
    OnApplicationQuit();
    if (gMagicTerrain == this) gMagicTerrain = nullptr;
}

}  // namespace game
