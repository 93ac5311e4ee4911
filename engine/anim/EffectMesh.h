// EffectMesh: the drawable behind a particle system or line renderer: a hidden child object with a
// MeshFilter and MeshRenderer whose dynamic mesh is rewritten each frame from world-space geometry.
// Living under the effect's object, it goes, hides and moves with it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Color32.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace eng {

class Component;
class GameObject;
class Material;
class Mesh;

class EffectMesh {
  public:
    static constexpr const char* kChildName = "~effect";

    // Reused between frames; fill them, then call Upload.
    std::vector<Vector3> positions;  // world space
    std::vector<Color32> colors;
    std::vector<Vector2> uvs;
    std::vector<std::uint32_t> triangles;

    // Writes the geometry into the child of `owner` (made on first use) drawn with `material`. No
    // geometry where the child already holds none with that material changes nothing and is skipped
    // (a stopped effect costs nothing per frame).
    void Upload(Component& owner, const std::shared_ptr<Material>& material);
    void Clear();
    GameObject* object() const { return child_.Get(); }

  private:
    Ref<GameObject> child_;
    std::shared_ptr<Mesh> mesh_;
    const Material* emptyWith_ = nullptr;  // the material of the last upload, when it had no geometry
};

}  // namespace eng
