// Impostor: a far object drawn as a picture of itself. The object's mesh, with the materials of its
// submeshes, is drawn once on the CPU into a picture from kAngles directions around its up axis
// (its colours, vertex colours and pictures; coverage in alpha, the colours spread a few texels past
// the edge so filtering shows no dark rim), each `texels` on a side. Each direction has a quad of two
// triangles upright in the mesh's own space, facing that direction through the bounds' centre,
// textured with its picture and cut out at half coverage ("_Cutoff"). A lit object's picture keeps
// its shading against the quad's and is drawn Lit, so the scene's lights and fog fall on it as on a
// surface facing the viewer and tilted up; an unlit (glowing) object's picture holds its own colours
// and is drawn Unlit, so it glows as the object does.
#pragma once

#include <array>
#include <memory>
#include <span>

#include "engine/math/Vector3.h"

namespace eng {

class Material;
class Mesh;
class Texture2D;

class Impostor {
  public:
    // 22.5° between neighbouring directions: turning past one, a picture shifts by less than a tenth
    // of its width at the object's outline.
    static constexpr int kAngles = 16;
    static constexpr int kPicture = 64;       // texels along each side of one direction's picture
    static constexpr int kFinePicture = 128;  // the same for objects nearer the camera

    // Nullptr when the object cannot be drawn this way or gains nothing: no drawable static mesh,
    // materials of more than one kind or of a kind other than opaque Lit or Unlit, a cut-out, or
    // fewer triangles than MeshLod::kMinTriangles. Submeshes whose material is nullptr are left out
    // of the picture (a draw of one submesh passes only its own). `texels`: kPicture or kFinePicture
    // (any size from 8 up).
    static std::unique_ptr<Impostor> Bake(const Mesh& mesh, std::span<const Material* const> materials,
                                          int texels = kPicture);
    ~Impostor();

    // The direction (0 .. kAngles−1) whose picture is nearest the view from `towardViewer`, a
    // direction in the mesh's own space from the object toward the camera.
    static int AngleFor(const Vector3& towardViewer);
    // The quad of direction `angle`, in the mesh's own space.
    const Mesh& quad(int angle) const { return *quads_[static_cast<std::size_t>(angle)]; }
    const Material& material() const { return *material_; }
    const Texture2D& picture() const { return *picture_; }
    // Texels along each side of one direction's picture.
    int texels() const { return texels_; }

  private:
    Impostor() = default;

    std::shared_ptr<Texture2D> picture_;  // the kAngles pictures side by side
    std::shared_ptr<Material> material_;
    std::array<std::unique_ptr<Mesh>, kAngles> quads_;
    int texels_ = kPicture;
};

}  // namespace eng
