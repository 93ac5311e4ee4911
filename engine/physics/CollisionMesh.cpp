// Triangle data for mesh colliders and its shared Bullet bounding-volume tree.
#include "engine/physics/CollisionMesh.h"

#include <btBulletCollisionCommon.h>

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"

namespace eng {

// Checks triangle data, stores it and builds one Bullet bounding-volume tree over it that several
// colliders can share. Create moves the vectors into the mesh before it hands Bullet pointers into
// them, so positions and indices must not change or reallocate while the shape lives. The vertex
// array and the shape pointing to it sit together on the heap, which keeps the array's address
// fixed. FromMesh sends a render mesh through the same checks.
struct CollisionMesh::Bullet {
    btTriangleIndexVertexArray triangles;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
};

// Defined here because destroying bullet_ needs the complete Bullet type.
CollisionMesh::~CollisionMesh() {
    // The shape refers to the vertex array; it goes first.
    if (bullet_) bullet_->shape.reset();
}

namespace {

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

std::shared_ptr<CollisionMesh> Reject(const std::string& why) {
    Log::Error("CollisionMesh: " + why + "; mesh not built");
    return nullptr;
}

}  // namespace

std::shared_ptr<CollisionMesh> CollisionMesh::Create(std::vector<Vector3> positions,
                                                     std::vector<std::uint32_t> indices,
                                                     std::vector<Vector2> uvs) {
    if (indices.size() % 3 != 0)
        return Reject("index count " + std::to_string(indices.size()) + " is not a multiple of 3");
    // An index equal to the position count is already out of range: 4 positions allow 0 to 3.
    for (std::uint32_t i : indices)
        if (i >= positions.size()) return Reject("index " + std::to_string(i) + " past the last position");
    if (!uvs.empty() && uvs.size() != positions.size())
        return Reject("UV count differs from the position count");
    for (const Vector3& p : positions)
        if (!Finite(p)) return Reject("a position is not finite");
    for (const Vector2& uv : uvs)
        if (!std::isfinite(uv.x) || !std::isfinite(uv.y)) return Reject("a UV is not finite");

    // make_shared cannot reach the private constructor.
    std::shared_ptr<CollisionMesh> mesh(new CollisionMesh());
    mesh->positions_ = std::move(positions);
    mesh->indices_ = std::move(indices);
    mesh->uvs_ = std::move(uvs);
    // A mesh without triangles is valid, but bullet_ stays null and BulletShape then returns
    // nullptr.
    if (mesh->indices_.empty()) return mesh;

    static_assert(sizeof(Vector3) == 3 * sizeof(float), "Bullet reads the positions in place");
    mesh->bullet_ = std::make_unique<Bullet>();
    btIndexedMesh part;
    part.m_numTriangles = mesh->triangleCount();
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh->indices_.data());
    part.m_triangleIndexStride = 3 * sizeof(std::uint32_t);
    part.m_numVertices = static_cast<int>(mesh->positions_.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh->positions_.data());
    part.m_vertexStride = sizeof(Vector3);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    mesh->bullet_->triangles.addIndexedMesh(part, PHY_INTEGER);
    // `true` asks for quantized boxes in the tree, which is built right here in the constructor.
    mesh->bullet_->shape = std::make_unique<btBvhTriangleMeshShape>(&mesh->bullet_->triangles, true);
    return mesh;
}

std::shared_ptr<CollisionMesh> CollisionMesh::FromMesh(const Mesh& mesh) {
    if (!mesh.IsDrawable()) return Reject("mesh \"" + mesh.name + "\" is not drawable");
    return Create(mesh.vertices(), mesh.triangles(), mesh.uv());
}

btBvhTriangleMeshShape* CollisionMesh::BulletShape() const {
    return bullet_ ? bullet_->shape.get() : nullptr;
}

Vector2 CollisionMesh::InterpolateUV(int triangle, const Vector3& w) const {
    if (uvs_.empty() || triangle < 0 || triangle >= triangleCount()) return {};
    // Triangle 2 uses indices 6, 7 and 8; the weights x, y and z belong to the corners in that
    // order.
    const std::size_t base = static_cast<std::size_t>(triangle) * 3;
    return uvs_[indices_[base]] * w.x + uvs_[indices_[base + 1]] * w.y + uvs_[indices_[base + 2]] * w.z;
}

}  // namespace eng
