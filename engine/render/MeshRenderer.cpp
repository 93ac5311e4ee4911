// MeshRenderer: shared versus per-renderer materials, and world bounds.
#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"

namespace eng {

// Holds a list of material slots and, in parallel, a flag per slot for whether its material is
// this renderer's own copy. Setting shared materials resets the flags; material() and materials()
// clone a slot on first use and set its flag. The clone replaces the shared pointer in the same
// list, so sharedMaterials() and MaterialFor return it from then on.
std::shared_ptr<Material> MeshRenderer::sharedMaterial() const {
    return materials_.empty() ? nullptr : materials_.front();
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    SetSharedMaterials({std::move(material)});
}

void MeshRenderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materials_ = std::move(materials);
    owned_.assign(materials_.size(), false);
}

std::shared_ptr<Material> MeshRenderer::material() {
    // Makes sure slot 0 exists. Its flag is still false, so the new default material is itself
    // cloned below.
    if (materials_.empty()) SetSharedMaterial(std::make_shared<Material>());
    if (!owned_[0]) {
        materials_[0] = materials_[0] ? materials_[0]->Clone() : std::make_shared<Material>();
        owned_[0] = true;
    }
    return materials_[0];
}

const std::vector<std::shared_ptr<Material>>& MeshRenderer::materials() {
    for (std::size_t i = 0; i < materials_.size(); ++i)
        if (!owned_[i]) {
            materials_[i] = materials_[i] ? materials_[i]->Clone() : std::make_shared<Material>();
            owned_[i] = true;
        }
    return materials_;
}

const Material* MeshRenderer::MaterialFor(int submesh) const {
    if (materials_.empty()) return nullptr;
    // Clamps to the list: with two materials submesh 5 uses slot 1 and submesh -1 uses slot 0. The
    // empty check above keeps size() - 1 from wrapping round.
    const auto slot = std::min(static_cast<std::size_t>(std::max(0, submesh)), materials_.size() - 1);
    return materials_[slot].get();
}

Bounds MeshRenderer::bounds() const {
    const auto* filter = gameObject().GetComponent<MeshFilter>();
    if (!filter || !filter->sharedMesh()) return Bounds(transform().position(), Vector3::zero());
    const Bounds local = filter->sharedMesh()->bounds();
    const Matrix4x4& m = transform().localToWorldMatrix();
    Bounds world(m.MultiplyPoint3x4(local.center), Vector3::zero());
    // The eight corners of the local box, transformed.
    for (int corner = 0; corner < 8; ++corner) {
        const Vector3 e = local.extents;
        // Each bit of `corner` picks the sign on one axis: 5 is binary 101, giving +x, -y, +z. All
        // eight are needed because under rotation any corner can become the outermost.
        const Vector3 offset((corner & 1) ? e.x : -e.x, (corner & 2) ? e.y : -e.y, (corner & 4) ? e.z : -e.z);
        world.Encapsulate(m.MultiplyPoint3x4(local.center + offset));
    }
    return world;
}

}  // namespace eng
