// MagicTerrain: swaps plants for real objects by distance while the level runs. Every third frame
// each solid plant (inside the world tile) nearer the local creature than about 0.45 of the
// billboard distance becomes an object and leaves the terrain's list; farther ones come back. The
// terrain's own plant list is given back at quit.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/terrain/TerrainPrototypes.h"

namespace eng {
class Prefab;
class Terrain;
class TerrainData;
class Transform;
}  // namespace eng

namespace game {

class MagicTerrain : public eng::Component {
  public:
    std::vector<eng::TreeInstance> pTreeInstances;
    eng::Ref<eng::Terrain> pTerrain;
    std::shared_ptr<eng::TerrainData> pTerrainData;
    static MagicTerrain* gMagicTerrain;
    // One template per plant kind, by kind number; set in the level.
    std::vector<std::shared_ptr<eng::Prefab>> pReplacements;
    eng::Transform* gCam = nullptr;                  // the local creature, despite the name
    std::vector<eng::Ref<eng::GameObject>> pModels;  // by index in pSolidTrees
    int pFrameCount = 0;
    std::vector<eng::TreeInstance> pStartTrees;
    std::vector<eng::TreeInstance> pTerrainTrees;
    std::vector<eng::TreeInstance> pSolidTrees;

    void TreeLOD();

    void Start() override;
    void Update() override;
    void OnApplicationQuit() override;
    void OnDestroy() override;
};

}  // namespace game
