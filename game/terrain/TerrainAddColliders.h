// TerrainAddColliders: at the start of a level, gives every plant of the terrain inside the world
// tile an invisible collider of its kind's shape, then connects to the room.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/terrain/TerrainPrototypes.h"

namespace eng {
class CollisionMesh;
class Terrain;
class TerrainData;
}  // namespace eng

namespace game {

class TerrainAddColliders : public eng::Component {
  public:
    std::vector<eng::TreeInstance> pTreeInstances;
    eng::Ref<eng::Terrain> pTerrain;
    std::shared_ptr<eng::TerrainData> pTerrainData;
    // One collision mesh per plant kind, by kind number; set in the level.
    std::vector<std::shared_ptr<eng::CollisionMesh>> pMeshes;

    void Init();
    const std::vector<eng::Ref<eng::GameObject>>& built() const { return built_; }

    void Start() override;

  private:
    std::vector<eng::Ref<eng::GameObject>> built_;
};

}  // namespace game
