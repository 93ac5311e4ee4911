// TerrainCollider: the terrain's ground for physics, as a Bullet heightfield over the height grid.
// Ray hits report the ground position as fractions of the terrain's size in textureCoord.
#pragma once

#include <memory>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/terrain/TerrainData.h"

namespace eng {

class TerrainCollider : public Collider {
  public:
    // Without data of its own it uses the data of the Terrain on its object.
    const std::shared_ptr<TerrainData>& terrainData() const { return data_; }
    void SetTerrainData(std::shared_ptr<TerrainData> data);

  protected:
    std::shared_ptr<btCollisionShape> CreateShape(const Vector3& scale) override;
    Vector3 ShapeOffset(const Vector3& scale) const override;
    bool IgnoresRotation() const override { return true; }
    bool JoinsBody() const override { return false; }
    unsigned ShapeVersion() const override;
    void RefineHit(RaycastHit& hit, const Vector3& rayDirection) const override;

  private:
    const TerrainData* Data() const;

    std::shared_ptr<TerrainData> data_;
    // World-unit heights Bullet reads in place; shared with the shape that reads them.
    std::shared_ptr<std::vector<float>> samples_;
    mutable const TerrainData* seenData_ = nullptr;
    mutable unsigned seenHeights_ = 0;
    mutable unsigned dataChanges_ = 0;
};

}  // namespace eng
