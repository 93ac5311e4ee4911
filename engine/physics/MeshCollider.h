// A static triangle-mesh collider. Ray hits report the triangle and the mesh's UV at the hit point.
// It follows its object's transform (scale included) whenever that moves.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/CollisionMesh.h"

namespace eng {

class Mesh;

class MeshCollider : public Collider {
  public:
    const std::shared_ptr<CollisionMesh>& sharedMesh() const { return mesh_; }
    void SetMesh(std::shared_ptr<CollisionMesh> mesh);
    // Builds a mesh of its own from plain data; false (mesh unchanged) when the data is invalid.
    bool SetMesh(std::vector<Vector3> positions, std::vector<std::uint32_t> indices,
                 std::vector<Vector2> uvs = {});
    // A copy of a render mesh's triangles (all submeshes) and UVs; later edits of it are not followed.
    bool SetMesh(const Mesh& mesh);

  protected:
    std::shared_ptr<btCollisionShape> CreateShape(const Vector3& scale) override;
    bool JoinsBody() const override { return false; }
    void RefineHit(RaycastHit& hit, const Vector3& rayDirection) const override;

  private:
    std::shared_ptr<CollisionMesh> mesh_;
};

}  // namespace eng
