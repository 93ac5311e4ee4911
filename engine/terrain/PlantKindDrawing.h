// PlantKindDrawing: how one plant kind is drawn. Near plants use the meshes of the kind's template
// (each with its material and its place under the template's root); far plants use a flat picture
// derived once from those meshes' colours, seen from the side.
#pragma once

#include <memory>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/render/Bounds.h"

namespace eng {

class Material;
class Mesh;
class Prefab;
class Texture2D;
class World;

class PlantKindDrawing {
  public:
    static constexpr int kPictureWidth = 64;
    static constexpr int kPictureHeight = 64;
    // Cut-out pictures (plants, grass) draw after solid geometry, still in the opaque pass.
    static constexpr int kCutoutQueue = 2450;

    struct Part {
        std::shared_ptr<Mesh> mesh;
        int submesh = 0;
        std::shared_ptr<Material> material;
        Matrix4x4 local = Matrix4x4::identity();  // from the part to the template's root
    };

    // Builds the template once in `world` to read its meshes, then removes that copy. False (logged)
    // when it holds nothing drawable; the kind then draws nothing.
    bool Load(const Prefab& prefab, World& world);
    // The same from parts given directly (tests, code-made kinds).
    bool Load(std::vector<Part> parts);

    const std::vector<Part>& parts() const { return parts_; }
    // Around every part, in the template root's space.
    const Bounds& bounds() const { return bounds_; }
    // Seen from -z looking along +z, spanning bounds' x (left to right) and y (bottom to top); alpha
    // 0 where no part covers it.
    const std::shared_ptr<Texture2D>& picture() const { return picture_; }
    // Cut-out, lit material showing the picture.
    const std::shared_ptr<Material>& billboardMaterial() const { return billboardMaterial_; }

  private:
    void DerivePicture();

    std::vector<Part> parts_;
    Bounds bounds_;
    std::shared_ptr<Texture2D> picture_;
    std::shared_ptr<Material> billboardMaterial_;
};

}  // namespace eng
