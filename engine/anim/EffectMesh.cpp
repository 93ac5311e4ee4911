// EffectMesh: the per-frame upload of effect geometry into a child mesh object.
#include "engine/anim/EffectMesh.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace eng {

// Pushes the geometry gathered in the public arrays into a child object's mesh, building that
// child when there is none. A caller clears the arrays, fills them in world space and calls
// Upload, which converts the positions in place, so they must be refilled before another upload.
void EffectMesh::Upload(Component& owner, const std::shared_ptr<Material>& material) {
    GameObject* child = child_.Get();
    const bool empty = positions.empty() && triangles.empty();
    if (empty && child && emptyWith_ && emptyWith_ == material.get()) return;
    // Null after an upload with geometry, so the first empty one that follows still gets through
    // and wipes the old mesh.
    emptyWith_ = empty ? material.get() : nullptr;
    if (!child) {
        child = owner.gameObject().world().CreateObject(kChildName);
        child->transform().SetParent(&owner.transform(), false);
        child->SetLayer(owner.gameObject().layer());
        mesh_ = std::make_shared<Mesh>();
        mesh_->name = owner.gameObject().name() + kChildName;
        mesh_->MarkDynamic();
        child->AddComponent<MeshFilter>()->SetSharedMesh(mesh_);
        child->AddComponent<MeshRenderer>();
        child_ = Ref<GameObject>(child);
    }
    auto* renderer = child->GetComponent<MeshRenderer>();
    if (renderer->sharedMaterial() != material) renderer->SetSharedMaterial(material);

    // The geometry is built in world space; the child sits under the effect, so take it back out.
    const Matrix4x4 toLocal = child->transform().worldToLocalMatrix();
    for (Vector3& p : positions)
        p = toLocal.MultiplyPoint3x4(p);
    mesh_->Clear();
    mesh_->SetVertices(positions);
    mesh_->SetColors(colors);
    mesh_->SetUVs(uvs);
    mesh_->SetTriangles(triangles, 0);
    mesh_->RecalculateBounds();
}

// Empties the arrays but not the mesh, which keeps its last geometry until the next Upload.
void EffectMesh::Clear() {
    positions.clear();
    colors.clear();
    uvs.clear();
    triangles.clear();
}

}  // namespace eng
