// MagicTerrainCells: swaps plants for real objects by cell. The terrain is cut into 32 x 32 cells;
// when the local creature enters another cell, the solid plants of that cell become objects and
// every other plant goes back to the terrain. The terrain's own plant list is given back at quit.
#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "engine/terrain/TerrainPrototypes.h"

namespace eng {
class Prefab;
class Terrain;
class TerrainData;
class Transform;
}  // namespace eng

namespace game {

class MagicTerrainCells : public eng::Component {
  public:
    using Cell = std::pair<float, float>;  // (i along x, j along z), whole numbers 0..31

    static constexpr int RES = 32;

    eng::Ref<eng::Terrain> pTerrain;
    std::shared_ptr<eng::TerrainData> pTerrainData;
    static MagicTerrainCells* gMagicTerrain;
    std::vector<std::shared_ptr<eng::Prefab>> pReplacements;
    eng::Transform* gCam = nullptr;
    int pFrameCount = 0;
    std::vector<eng::TreeInstance> pStartTrees;
    // Ordered by i, then j: the order the plant list is rebuilt in.
    std::map<Cell, std::vector<eng::TreeInstance>> pTreeDictionary;
    Cell pOldCell{0, 0};
    Cell pCell{0, 0};
    std::vector<eng::Ref<eng::GameObject>> pCellModels;
    std::vector<eng::TreeInstance> pCellTrees;
    std::vector<eng::TreeInstance> pOuterTrees;
    std::vector<eng::TreeInstance> pInnerTrees;

    Cell PosToTerrainLoc(const eng::Vector3& nPos) const;
    void MakeCells();
    void FindTreesAt();
    void TreeCell();

    void Start() override;
    void Update() override;
    void OnGUI() override;
    void OnApplicationQuit() override;
    void OnDestroy() override;
};

}  // namespace game
