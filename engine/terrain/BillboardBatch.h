// BillboardBatch: many upright quads turned to the camera, rewritten into one dynamic mesh each frame
// (far plants, grass tufts), so a whole kind goes down in one draw call.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Color32.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace eng {

class Mesh;

class BillboardBatch {
  public:
    BillboardBatch();

    // Starts a frame's quads; `right` is the camera's right axis, kept level so quads stand upright.
    void Begin(const Vector3& cameraRight);
    // One quad standing on `base`: from `left` to `right` along the camera's right axis (negative is
    // left of the base) and from `bottom` to `top` above it, in world units.
    void Add(const Vector3& base, float left, float right, float bottom, float top, Color32 color);
    // Writes the quads into the mesh.
    void End();

    int count() const { return count_; }
    const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
    const Vector3& right() const { return right_; }

  private:
    std::shared_ptr<Mesh> mesh_;
    Vector3 right_{1, 0, 0};
    int count_ = 0;
    std::vector<Vector3> positions_, normals_;
    std::vector<Vector2> uvs_;
    std::vector<Color32> colors_;
    std::vector<std::uint32_t> triangles_;
};

}  // namespace eng
