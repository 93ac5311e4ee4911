// Mesh collider: a shared triangle mesh placed with its object's pose and scale.
#include "engine/physics/MeshCollider.h"

#include <btBulletCollisionCommon.h>

#include "engine/core/GameObject.h"

namespace eng {

void MeshCollider::SetMesh(std::shared_ptr<CollisionMesh> mesh) {
    mesh_ = std::move(mesh);
    MarkShapeDirty();
}

bool MeshCollider::SetMesh(std::vector<Vector3> positions, std::vector<std::uint32_t> indices,
                           std::vector<Vector2> uvs) {
    auto mesh = CollisionMesh::Create(std::move(positions), std::move(indices), std::move(uvs));
    if (!mesh) return false;
    SetMesh(std::move(mesh));
    return true;
}

bool MeshCollider::SetMesh(const Mesh& mesh) {
    auto collision = CollisionMesh::FromMesh(mesh);
    if (!collision) return false;
    SetMesh(std::move(collision));
    return true;
}

std::shared_ptr<btCollisionShape> MeshCollider::CreateShape(const Vector3& scale) {
    if (!mesh_ || !mesh_->BulletShape()) return nullptr;
    // The scaled wrapper shares the mesh's tree; the deleter keeps the mesh alive as long as the shape.
    auto* shape =
        new btScaledBvhTriangleMeshShape(mesh_->BulletShape(), btVector3(scale.x, scale.y, scale.z));
    return std::shared_ptr<btCollisionShape>(shape, [keep = mesh_](btCollisionShape* s) { delete s; });
}

void MeshCollider::RefineHit(RaycastHit& hit, const Vector3& rayDirection) const {
    if (!mesh_ || hit.triangleIndex < 0 || hit.triangleIndex >= mesh_->triangleCount()) return;
    const Matrix4x4& m = transform().localToWorldMatrix();
    const auto& idx = mesh_->indices();
    const std::size_t base = static_cast<std::size_t>(hit.triangleIndex) * 3;
    const Vector3 a = m.MultiplyPoint3x4(mesh_->positions()[idx[base]]);
    const Vector3 b = m.MultiplyPoint3x4(mesh_->positions()[idx[base + 1]]);
    const Vector3 c = m.MultiplyPoint3x4(mesh_->positions()[idx[base + 2]]);

    // Barycentric weights of the hit point in the world-space triangle.
    const Vector3 ab = b - a, ac = c - a, ap = hit.point - a;
    const float d00 = Vector3::Dot(ab, ab), d01 = Vector3::Dot(ab, ac), d11 = Vector3::Dot(ac, ac);
    const float d20 = Vector3::Dot(ap, ab), d21 = Vector3::Dot(ap, ac);
    const float denom = d00 * d11 - d01 * d01;
    if (denom == 0) return;
    const float v = (d11 * d20 - d01 * d21) / denom;
    const float w = (d00 * d21 - d01 * d20) / denom;
    hit.textureCoord = mesh_->InterpolateUV(hit.triangleIndex, Vector3(1 - v - w, v, w));

    // The face normal in world space, turned towards the ray's origin (scaled meshes included).
    Vector3 n = Vector3::Cross(ab, ac).normalized();
    if (Vector3::Dot(n, rayDirection) > 0) n = -n;
    if (n.sqrMagnitude() > 0) hit.normal = n;
}

}  // namespace eng
