// MeshFilter: the component that holds the mesh a MeshRenderer on the same object draws.
#pragma once

#include <memory>

#include "engine/core/Component.h"

namespace eng {

class Mesh;

class MeshFilter : public Component {
  public:
    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }
    // The same mesh; kept for callers that edit it in place (there is no per-object copy).
    const std::shared_ptr<Mesh>& mesh() const { return mesh_; }

  private:
    std::shared_ptr<Mesh> mesh_;
};

}  // namespace eng
