// Terrain: puts a TerrainData in the scene. The object's position is the terrain's corner (x and z
// grow into the grid); rotation and scale are not applied to terrain.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/terrain/TerrainData.h"

namespace eng {

class Terrain : public Component {
  public:
    // The terrain that woke last and still lives; nullptr when none.
    static Terrain* activeTerrain();
    static void ResetActive();  // tests

    const std::shared_ptr<TerrainData>& terrainData() const { return data_; }
    void SetTerrainData(std::shared_ptr<TerrainData> data);
    Vector3 GetPosition() const;

    // World y of the ground at the x, z of a world point (bilinear between samples, clamped to the
    // terrain's edges); the terrain's own height above the world origin included.
    float SampleHeight(const Vector3& worldPosition) const;

    // Drawing distances, in world units from the camera.
    float treeDistance = 5000;         // plants farther than this are not drawn
    float treeBillboardDistance = 50;  // plants beyond this are drawn as flat billboards
    float detailObjectDistance = 80;   // grass beyond this is not drawn
    bool drawTreesAndFoliage = true;

    // Asks the renderer to rebuild what it drew from the data (it also notices data changes itself).
    void Flush() { ++flushVersion_; }
    unsigned flushVersion() const { return flushVersion_; }

    void Awake() override;
    void OnDestroy() override;

  private:
    std::shared_ptr<TerrainData> data_;
    unsigned flushVersion_ = 0;
};

}  // namespace eng
