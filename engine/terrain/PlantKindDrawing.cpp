// PlantKindDrawing: reading a template's meshes, and a small depth-tested software rasteriser that
// paints the side view of them (vertex colour × material colour, softly shaded) into the picture.
#include "engine/terrain/PlantKindDrawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"

namespace eng {
namespace {

// Turns a plant template into drawable parts, their common bounds and a small picture painted on
// the CPU. Loading from a prefab builds a temporary object, walks its hierarchy for meshes and
// hands the parts to the other Load, which filters them, measures the bounds and then has the
// picture derived. The bounds must be finished first, because the scale from root space to pixels
// comes from them. Triangles of all parts share one set of colour, depth and coverage arrays, so
// nearer surfaces hide farther ones whatever order the parts come in.
constexpr int kW = PlantKindDrawing::kPictureWidth;
constexpr int kH = PlantKindDrawing::kPictureHeight;

struct PictureVertex {
    float x, y, z;  // picture pixels, depth along +z (smaller is nearer)
    Color color;
};

// A gentle light from the upper front-left gives the picture some shape; the billboard shader lights
// it again with the scene's sun, so this stays faint.
float Shade(Vector3 normal) {
    if (normal.z > 0) normal = -normal;  // the side facing the viewer
    const Vector3 light = Vector3(-0.35f, 0.8f, -0.5f).normalized();
    // The result stays between 0.72 and 1, so surfaces turned away from the light keep most of
    // their colour. An upward normal, for example, gives about 0.94.
    return 0.72f + 0.28f * Mathf::Max(0.0f, Vector3::Dot(normal.normalized(), light));
}

// Twice the signed area of the triangle a, b, (px, py): the sign tells on which side of the line a
// to b the point lies, and 0 means on it. With a = (0, 0), b = (4, 0) and the point (0, 4) it is
// 16.
float Edge(const PictureVertex& a, const PictureVertex& b, float px, float py) {
    return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

void FillTriangle(const PictureVertex& a, const PictureVertex& b, const PictureVertex& c,
                  std::vector<Color>& color, std::vector<float>& depth, std::vector<bool>& covered) {
    const float area = Edge(a, b, c.x, c.y);
    // Triangles seen edge-on have no area to divide by. This also drops everything when the bounds
    // are flat in x or y, since DerivePicture then scales that axis to 0.
    if (std::fabs(area) < 1e-6f) return;
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
    // The clamp matters in ordinary use too: a vertex on the right edge of the bounds lands at x =
    // 64, one past the last column.
    const int x1 = std::min(kW - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
    const int y1 = std::min(kH - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            // Either winding counts: petals and leaves are seen from both sides.
            const float w0 = Edge(b, c, px, py) / area, w1 = Edge(c, a, px, py) / area;
            // Dividing by the signed area cancels the winding, so inside points get three
            // non-negative weights that sum to 1. For a = (0, 0), b = (4, 0), c = (0, 4) the
            // centre of pixel (0, 0) gets 0.75, 0.125 and 0.125.
            const float w2 = 1.0f - w0 - w1;
            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
            const float z = a.z * w0 + b.z * w1 + c.z * w2;
            const auto i = static_cast<std::size_t>(y * kW + x);
            // At equal depth the surface painted first stays.
            if (covered[i] && z >= depth[i]) continue;
            covered[i] = true;
            depth[i] = z;
            color[i] = Color(a.color.r * w0 + b.color.r * w1 + c.color.r * w2,
                             a.color.g * w0 + b.color.g * w1 + c.color.g * w2,
                             a.color.b * w0 + b.color.b * w1 + c.color.b * w2, 1);
        }
}

// Appends one part per submesh that has a material, then descends. An object without a mesh, or
// with its renderer disabled, adds nothing itself, but its children are still visited.
void CollectParts(const GameObject& object, const Matrix4x4& rootFromWorld,
                  std::vector<PlantKindDrawing::Part>& parts) {
    const auto* filter = object.GetComponent<MeshFilter>();
    const auto* renderer = object.GetComponent<MeshRenderer>();
    if (filter && renderer && renderer->enabled() && filter->sharedMesh()) {
        const auto& materials = renderer->sharedMaterials();
        // Going through world space and back cancels the root's own placement, leaving only where
        // the part sits under the root.
        const Matrix4x4 local = rootFromWorld * object.transform().localToWorldMatrix();
        // Submeshes beyond the material list reuse its last entry: three submeshes with two
        // materials take 0, 1, 1. The empty check must come before the body, where size() - 1
        // would wrap around.
        for (int s = 0; s < filter->sharedMesh()->subMeshCount() && !materials.empty(); ++s) {
            const auto& material =
                materials[std::min<std::size_t>(static_cast<std::size_t>(s), materials.size() - 1)];
            if (material) parts.push_back({filter->sharedMesh(), s, material, local});
        }
    }
    for (const Transform* child : object.transform().children())
        CollectParts(child->gameObject(), rootFromWorld, parts);
}

}  // namespace

bool PlantKindDrawing::Load(const Prefab& prefab, World& world) {
    GameObject* root = prefab.Build(world);
    if (!root) {
        Log::Warning("plant kind '" + prefab.path() +
                     "': the template built nothing, its plants are not drawn");
        // Running the other Load with no parts clears what an earlier load left and still provides
        // a picture and a material.
        return Load(std::vector<Part>{});
    }
    // Only its meshes are wanted: the copy must neither show nor live on.
    root->SetActive(false);
    std::vector<Part> parts;
    CollectParts(*root, root->transform().worldToLocalMatrix(), parts);
    // The parts share ownership of their meshes and materials and hold their matrices by value, so
    // they outlive the copy.
    world.Destroy(root);
    if (parts.empty()) Log::Warning("plant kind '" + prefab.path() + "': the template has no mesh to draw");
    return Load(std::move(parts));
}

bool PlantKindDrawing::Load(std::vector<Part> parts) {
    // Parts lacking a mesh, a material or triangles are dropped here, so DerivePicture can
    // dereference both pointers unchecked.
    parts_.clear();
    for (auto& part : parts)
        if (part.mesh && part.material && part.mesh->IsDrawable() &&
            !part.mesh->GetTriangles(part.submesh).empty())
            parts_.push_back(std::move(part));
    bounds_ = Bounds();
    bool first = true;
    for (const Part& part : parts_)
        for (const Vector3& v : part.mesh->vertices()) {
            // Every vertex of the mesh counts, including those that only other submeshes use, so
            // the box can be larger than the part itself.
            const Vector3 p = part.local.MultiplyPoint3x4(v);
            if (first)
                bounds_.SetMinMax(p, p);
            else
                bounds_.Encapsulate(p);
            first = false;
        }
    // Runs even with no parts left; the picture is then fully transparent.
    DerivePicture();
    return !parts_.empty();
}

void PlantKindDrawing::DerivePicture() {
    picture_ = std::make_shared<Texture2D>(kW, kH, true);
    picture_->name = "Plant billboard";
    picture_->wrapMode = TextureWrapMode::Clamp;
    std::vector<Color> color(kW * kH, Color(0, 0, 0, 0));
    std::vector<float> depth(kW * kH, std::numeric_limits<float>::max());
    std::vector<bool> covered(kW * kH, false);
    const Vector3 lo = bounds_.min(), size = bounds_.size();
    // Each axis is stretched separately to fill the picture, so proportions are not kept: bounds 2
    // wide and 4 high give 32 pixels per unit across and 16 upward.
    const float sx = size.x > 1e-6f ? kW / size.x : 0, sy = size.y > 1e-6f ? kH / size.y : 0;
    for (const Part& part : parts_) {
        const Mesh& mesh = *part.mesh;
        const Color tint = part.material->shader() == ShaderKind::Additive
                               ? part.material->GetColor("_TintColor")
                               : part.material->color();
        auto vertexAt = [&](std::uint32_t i) {
            const Vector3 p = part.local.MultiplyPoint3x4(mesh.vertices()[i]);
            const Vector3 n =
                mesh.normals().empty() ? Vector3(0, 1, 0) : part.local.MultiplyVector(mesh.normals()[i]);
            const Color c = mesh.colors32().empty() ? Color::white() : Color(mesh.colors32()[i]);
            const float k = Shade(n);
            // No vertical flip is needed, as row 0 of a Texture2D is its bottom row. Depth stays
            // in root units because it is only compared.
            return PictureVertex{(p.x - lo.x) * sx, (p.y - lo.y) * sy, p.z,
                                 Color(c.r * tint.r * k, c.g * tint.g * k, c.b * tint.b * k, 1)};
        };
        const auto& tris = mesh.GetTriangles(part.submesh);
        for (std::size_t t = 0; t + 2 < tris.size(); t += 3)
            FillTriangle(vertexAt(tris[t]), vertexAt(tris[t + 1]), vertexAt(tris[t + 2]), color, depth,
                         covered);
    }
    // Empty pixels take the picture's mean colour, so filtering at the cut-out edge does not darken it.
    Color mean(0, 0, 0, 0);
    int coveredCount = 0;
    for (std::size_t i = 0; i < color.size(); ++i)
        if (covered[i]) {
            mean = Color(mean.r + color[i].r, mean.g + color[i].g, mean.b + color[i].b, 0);
            ++coveredCount;
        }
    // With nothing covered the mean stays transparent black and the division by zero is avoided.
    if (coveredCount > 0)
        mean = Color(mean.r / coveredCount, mean.g / coveredCount, mean.b / coveredCount, 0);
    auto& pixels = picture_->pixels32();
    for (std::size_t i = 0; i < color.size(); ++i)
        pixels[i] = covered[i] ? Color32(color[i]) : Color32(mean);
    // Must follow the pixel writes, as it marks them for upload and asks for mipmaps built from
    // them.
    picture_->Apply(true);

    billboardMaterial_ = std::make_shared<Material>(ShaderKind::Lit, "Plant billboard");
    billboardMaterial_->SetMainTexture(picture_);
    billboardMaterial_->SetFloat("_Cutoff", 0.5f);
    // After the solid surfaces, whose depth then spares the cut-out texels hidden behind them.
    billboardMaterial_->SetRenderQueue(kCutoutQueue);
}

}  // namespace eng
