// Terrain collider on btHeightfieldTerrainShape. Bullet centres a heightfield on its bounds, so the
// shape sits half the terrain's size away from the terrain's corner. Each grid cell is split into
// two triangles along its (x, z) → (x + 1, z + 1) diagonal.
#include "engine/terrain/TerrainCollider.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include "engine/core/GameObject.h"
#include "engine/terrain/Terrain.h"

namespace eng {

void TerrainCollider::SetTerrainData(std::shared_ptr<TerrainData> data) {
    data_ = std::move(data);
    MarkShapeDirty();
}

const TerrainData* TerrainCollider::Data() const {
    if (data_) return data_.get();
    const Terrain* terrain = gameObject().GetComponent<Terrain>();
    return terrain ? terrain->terrainData().get() : nullptr;
}

unsigned TerrainCollider::ShapeVersion() const {
    // A switch to other data and an edit of the heights both rebuild the shape.
    const TerrainData* d = Data();
    const unsigned heights = d ? d->heightsVersion() : 0;
    if (d != seenData_ || heights != seenHeights_) {
        seenData_ = d;
        seenHeights_ = heights;
        ++dataChanges_;
    }
    return Collider::ShapeVersion() + dataChanges_;
}

std::shared_ptr<btCollisionShape> TerrainCollider::CreateShape(const Vector3& /*scale*/) {
    const TerrainData* d = Data();
    if (!d || d->size().x <= 0 || d->size().z <= 0) return nullptr;
    const int n = d->heightmapResolution();
    const float height = d->size().y;
    auto samples = std::make_shared<std::vector<float>>(d->heights());
    for (float& v : *samples)
        v *= height;
    auto* shape = new btHeightfieldTerrainShape(n, n, samples->data(), 0.0f, height, 1, false);
    const Vector3 step = d->heightmapScale();
    shape->setLocalScaling(btVector3(step.x, 1, step.z));
    samples_ = samples;
    // The shape keeps its samples alive even after the collider moves on to newer ones.
    return std::shared_ptr<btCollisionShape>(shape, [samples](btCollisionShape* s) { delete s; });
}

Vector3 TerrainCollider::ShapeOffset(const Vector3& /*scale*/) const {
    const TerrainData* d = Data();
    return d ? d->size() * 0.5f : Vector3();
}

void TerrainCollider::RefineHit(RaycastHit& hit, const Vector3& /*rayDirection*/) const {
    const TerrainData* d = Data();
    if (!d) return;
    const Vector3 corner = transform().position();
    const Vector3& size = d->size();
    hit.textureCoord = {size.x > 0 ? (hit.point.x - corner.x) / size.x : 0,
                        size.z > 0 ? (hit.point.z - corner.z) / size.z : 0};
}

}  // namespace eng
