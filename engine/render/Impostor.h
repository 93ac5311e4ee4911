// Impostor: a far object drawn as a picture of itself. The object's mesh, with the materials of its
// submeshes, is drawn once on the CPU into a picture from kViews directions: kAngles around its up
// axis at each of kRows elevations above its horizon (its colours, vertex colours and pictures; coverage
// in alpha, the colours spread a few texels past the edge so filtering shows no dark rim), each
// `texels` on a side. Each direction has a quad of two triangles in the mesh's own space, level from
// side to side and square to that direction through the bounds' centre, to be drawn front(view)
// nearer the viewer (Renderer: scaled about the eye, so it covers the same pixels), textured with its
// picture and cut out at half coverage
// ("_Cutoff"). A lit object's picture holds its shading under the sun against the quad's and is drawn
// Lit, its normal toward the sun, so the scene's sun, shadows, point lights and fog fall on it; an
// unlit (glowing) object's picture holds its own colours and is drawn Unlit, so it glows as the
// object does.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/render/Bounds.h"

namespace eng {

class Material;
class Mesh;
class Texture2D;

// The light a lit picture is shaded for: the direction toward the sun in the mesh's own space, and
// the ambient light's strength against the sun's.
struct PictureLight {
    Vector3 toSun;
    float ambient = 0.3f;
};

class Impostor {
  public:
    // 22.5° between neighbouring directions around the object, 20° between the rows of views from
    // 10° up to 70° above its horizon: going past one, a picture's outline moves by under a tenth of
    // its width. A flower head seen from above shows its face, as the mesh does; the lowest row is
    // a little above level, where the camera mostly is, so the cups of petals seen from just above
    // show their insides, not their undersides.
    static constexpr int kAngles = 16;
    static constexpr int kRows = 4;
    static constexpr int kViews = kAngles * kRows;
    static constexpr int kPicture = 64;       // texels along each side of one direction's picture
    static constexpr int kFinePicture = 128;  // the same for objects nearer the camera

    // Nullptr when the object cannot be drawn this way or gains nothing: no drawable static mesh,
    // materials of more than one kind or of a kind other than opaque Lit or Unlit, a cut-out, or
    // fewer triangles than MeshLod::kMinTriangles. Submeshes whose material is nullptr are left out
    // of the picture (a draw of one submesh passes only its own). `texels`: kPicture or kFinePicture
    // (any size from 8 up). `sun`: a lit picture is shaded for it (the quad faces the sun and the
    // picture holds each texel's light against the quad's); without one, for a light high behind the
    // viewer (the quad faces the viewer tilted up).
    static std::unique_ptr<Impostor> Bake(const Mesh& mesh, std::span<const Material* const> materials,
                                          int texels = kPicture, const PictureLight* sun = nullptr);
    // The same with no view drawn yet (a copy of the mesh and materials kept to draw them from):
    // DrawView draws them one at a time as they are wanted, Upload hands the picture to the device.
    // A view's picture costs as much to draw as a frame's worth of small draws; an object is seen
    // from few of them at a time.
    static std::unique_ptr<Impostor> Make(const Mesh& mesh, std::span<const Material* const> materials,
                                          int texels = kPicture, const PictureLight* sun = nullptr);
    bool Drawn(int view) const {
        return view >= 0 && view < kViews && drawn_[static_cast<std::size_t>(view)];
    }
    void DrawView(int view);
    void Upload();
    ~Impostor();

    // The view (row × kAngles + angle) whose picture is nearest the view from `towardViewer`, a
    // direction in the mesh's own space from the object toward the camera; views from below the
    // object's horizon take the lowest row.
    static int ViewFor(const Vector3& towardViewer);
    // The elevation of row `row`'s views above the object's horizon, in radians.
    static float RowElevation(int row);
    // The quad of view `view`, in the mesh's own space.
    const Mesh& quad(int view) const { return *quads_[static_cast<std::size_t>(view)]; }
    // How far toward the viewer, in the mesh's units, view `view`'s quad is drawn: in front of the
    // surfaces its picture shows but for the nearest tenth (sun shadows are looked up on the quad:
    // within the object it would lie in the object's own shadow; a stem's leaf reaching toward the
    // viewer does not bring the stem's picture in front of its flower head).
    float front(int view) const { return front_[static_cast<std::size_t>(view)]; }
    // Half the larger side of view `view`'s quad for a mesh of these bounds, at most: a thin tall
    // stem measures half its height seen from the side, less from above; never more than the
    // bounding sphere's radius.
    static float HalfSize(const Bounds& bounds, int view);
    const Material& material() const { return *material_; }
    const Texture2D& picture() const { return *picture_; }
    // Texels along each side of one direction's picture.
    int texels() const { return texels_; }

  private:
    Impostor() = default;

    std::shared_ptr<Texture2D> picture_;  // the views' pictures, a row of kAngles for each elevation
    std::shared_ptr<Material> material_;
    std::array<std::unique_ptr<Mesh>, kViews> quads_;
    std::array<float, kViews> front_{};
    std::array<bool, kViews> drawn_{};
    bool changed_ = false;  // views drawn since the last Upload
    bool lit_ = true;
    std::optional<PictureLight> sun_;
    std::unique_ptr<Mesh> source_;
    std::vector<std::shared_ptr<Material>> materials_;
    int texels_ = kPicture;
};

}  // namespace eng
