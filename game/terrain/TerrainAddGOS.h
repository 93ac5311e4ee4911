// TerrainAddGOS: at the start of a level, places a flower object on every plant of the terrain that
// stands inside the world tile, then connects to the room: the level goes online once its plants
// are built. Plants outside the tile are the repeated border and stay plain terrain plants.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/terrain/TerrainPrototypes.h"

namespace eng {
class Prefab;
class Terrain;
class TerrainData;
}  // namespace eng

namespace game {

class TerrainAddGOS : public eng::Component {
  public:
    std::vector<eng::TreeInstance> pTreeInstances;
    eng::Ref<eng::Terrain> pTerrain;
    std::shared_ptr<eng::TerrainData> pTerrainData;
    // One template per plant kind, by kind number; set in the level.
    std::vector<std::shared_ptr<eng::Prefab>> pGOS;
    // False when a plant swap beside it makes the flowers near the creature: then it only goes
    // online.
    bool pBuildPlants = true;

    void Init();
    // Next frame: builds every solid plant in one step, then connects.
    eng::Routine BuildColliders();
    // Objects made by the last build, in the terrain's plant order.
    const std::vector<eng::Ref<eng::GameObject>>& built() const { return built_; }

    void Start() override;

  private:
    void BuildPlants();
    std::vector<eng::Ref<eng::GameObject>> built_;
};

}  // namespace game
