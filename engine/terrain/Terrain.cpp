// Terrain component: the active-terrain handle and height sampling in world space.
#include "engine/terrain/Terrain.h"

#include "engine/core/GameObject.h"
#include "engine/terrain/TerrainRenderer.h"

namespace eng {

namespace {
Ref<Terrain> gActive;
}

Terrain* Terrain::activeTerrain() {
    return gActive.Get();
}
void Terrain::ResetActive() {
    gActive = nullptr;
}

void Terrain::SetTerrainData(std::shared_ptr<TerrainData> data) {
    data_ = std::move(data);
    Flush();
}

Vector3 Terrain::GetPosition() const {
    return transform().position();
}

float Terrain::SampleHeight(const Vector3& worldPosition) const {
    const Vector3 corner = GetPosition();
    if (!data_) return corner.y;
    const Vector3& size = data_->size();
    const float u = size.x > 0 ? (worldPosition.x - corner.x) / size.x : 0;
    const float v = size.z > 0 ? (worldPosition.z - corner.z) / size.z : 0;
    return corner.y + data_->GetInterpolatedHeight(u, v);
}

void Terrain::Awake() {
    gActive = this;
    // Every terrain is drawn; an object may bring its own renderer instead.
    if (!gameObject().GetComponent<TerrainRenderer>()) gameObject().AddComponent<TerrainRenderer>();
}

void Terrain::OnDestroy() {
    if (gActive == this) gActive = nullptr;
}

}  // namespace eng
