// CollisionMesh: triangles for mesh colliders, with the UVs ray hits interpolate. Built once and
// shared: many colliders (every plant of one kind) can use one mesh and its bounding-volume tree.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

class btBvhTriangleMeshShape;

namespace eng {

class Mesh;

class CollisionMesh {
  public:
    // nullptr (and a log line) when the data does not describe triangles: an index count that is not a
    // multiple of 3, an index out of range, UVs given but not one per position, or a non-finite value.
    static std::shared_ptr<CollisionMesh> Create(std::vector<Vector3> positions,
                                                 std::vector<std::uint32_t> indices,
                                                 std::vector<Vector2> uvs = {});
    // The triangles of all submeshes of a render mesh, with its UVs; nullptr when it is not drawable.
    static std::shared_ptr<CollisionMesh> FromMesh(const Mesh& mesh);
    ~CollisionMesh();
    CollisionMesh(const CollisionMesh&) = delete;
    CollisionMesh& operator=(const CollisionMesh&) = delete;

    const std::vector<Vector3>& positions() const { return positions_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    const std::vector<Vector2>& uvs() const { return uvs_; }
    int triangleCount() const { return static_cast<int>(indices_.size() / 3); }

    // The UV at a point given as barycentric weights of triangle `triangle`; (0, 0) without UVs.
    Vector2 InterpolateUV(int triangle, const Vector3& barycentric) const;

    // The shared Bullet shape (unscaled); nullptr for a mesh without triangles.
    btBvhTriangleMeshShape* BulletShape() const;

  private:
    CollisionMesh() = default;
    struct Bullet;
    std::vector<Vector3> positions_;
    std::vector<std::uint32_t> indices_;
    std::vector<Vector2> uvs_;
    std::unique_ptr<Bullet> bullet_;
};

}  // namespace eng
