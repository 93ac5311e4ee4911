// BillboardBatch: quads in world space, clockwise as the camera sees them, with upward normals so the
// sun lights a field of them evenly instead of by which way each one happens to face.
#include "engine/terrain/BillboardBatch.h"

#include "engine/render/Mesh.h"

namespace eng {

BillboardBatch::BillboardBatch() : mesh_(std::make_shared<Mesh>()) {
    mesh_->name = "Billboards";
    mesh_->MarkDynamic();
}

void BillboardBatch::Begin(const Vector3& cameraRight) {
    Vector3 level(cameraRight.x, 0, cameraRight.z);
    // Looking straight down leaves no level right axis: any level one will do.
    right_ = level.sqrMagnitude() > 1e-8f ? level.normalized() : Vector3(1, 0, 0);
    count_ = 0;
    positions_.clear();
    normals_.clear();
    uvs_.clear();
    colors_.clear();
    triangles_.clear();
}

void BillboardBatch::Add(const Vector3& base, float left, float right, float bottom, float top,
                         Color32 color) {
    const auto first = static_cast<std::uint32_t>(positions_.size());
    const Vector3 l = base + right_ * left, r = base + right_ * right;
    const Vector3 up(0, 1, 0);
    positions_.insert(positions_.end(), {l + up * bottom, l + up * top, r + up * top, r + up * bottom});
    normals_.insert(normals_.end(), 4, up);
    uvs_.insert(uvs_.end(), {Vector2(0, 0), Vector2(0, 1), Vector2(1, 1), Vector2(1, 0)});
    colors_.insert(colors_.end(), 4, color);
    // Bottom-left, top-left, top-right: clockwise for the viewer.
    triangles_.insert(triangles_.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    ++count_;
}

void BillboardBatch::End() {
    mesh_->Clear();
    if (count_ == 0) return;
    mesh_->SetVertices(positions_);
    mesh_->SetNormals(normals_);
    mesh_->SetUVs(uvs_);
    mesh_->SetColors(colors_);
    mesh_->SetTriangles(triangles_);
}

}  // namespace eng
