// MeshRenderer: draws its object's MeshFilter mesh, one material per submesh (the last material
// repeats for extra submeshes). Materials are shared until material()/materials() asks for copies.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registered.h"
#include "engine/render/Bounds.h"

namespace eng {

class Material;

class MeshRenderer : public Component {
  public:
    // The shared material of submesh 0 (nullptr when none); setting it replaces the whole list.
    std::shared_ptr<Material> sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> material);
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);

    // This renderer's own copy of material 0: cloned from the shared one on first access, so edits
    // change this object only. Later calls return the same copy.
    std::shared_ptr<Material> material();
    // Own copies of every material, cloned on first access like material().
    const std::vector<std::shared_ptr<Material>>& materials();

    // The material drawing `submesh`, or nullptr.
    const Material* MaterialFor(int submesh) const;

    // World-space box around the mesh under this object's transform.
    Bounds bounds() const;

  private:
    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<bool> owned_;  // per slot: true once the slot holds this renderer's own copy
    Registered<MeshRenderer> registered_{this};
};

}  // namespace eng
