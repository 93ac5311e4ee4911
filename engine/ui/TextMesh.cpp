// TextMesh: glyph quads laid out line by line, centred, in world units.
#include "engine/ui/TextMesh.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Color32.h"
#include "engine/math/Vector2.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Font.h"
#include "engine/ui/Utf8.h"

namespace eng {

// Builds a mesh of glyph quads from the text and rebuilds it in LateUpdate when the text or colour
// differs from the last build. Rebuild first has EnsureParts create the font, mesh and material
// once and attach them to the object, then refills that same mesh. Layout is done in font pixels
// and scaled to world units as each quad is written.
void TextMesh::Start() {
    Rebuild();
}

void TextMesh::LateUpdate() {
    // Only text and colour are compared, so a new characterHeight shows at the next rebuild.
    if (!everBuilt_ || text != built_ || !(color == builtColor_)) Rebuild();
}

void TextMesh::EnsureParts() {
    // The mesh marks the parts as made, so fontPixels is read on the first build only.
    if (mesh_) return;
    font_ = Font::Get(fontPixels, true);
    mesh_ = std::make_shared<Mesh>();
    mesh_->name = "Text";
    mesh_->MarkDynamic();
    // Cut-out glyphs draw with the opaque world: no sorting against other see-through things.
    material_ = std::make_shared<Material>(ShaderKind::Unlit, "Text");
    material_->SetMainTexture(font_->texture());
    material_->SetFloat("_Cutoff", 0.5f);
    GameObject& object = gameObject();
    // Components already on the object are reused, but their mesh and material are replaced.
    auto* filter = object.GetComponent<MeshFilter>();
    if (!filter) filter = object.AddComponent<MeshFilter>();
    filter->SetSharedMesh(mesh_);
    auto* renderer = object.GetComponent<MeshRenderer>();
    if (!renderer) renderer = object.AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(material_);
}

void TextMesh::Rebuild() {
    EnsureParts();
    built_ = text;
    builtColor_ = color;
    everBuilt_ = true;

    // Split into lines and measure them, in font pixels.
    std::vector<std::string_view> lines;
    // The lines are views into built_, which therefore must not change until the quads are
    // written.
    std::string_view rest = built_;
    for (;;) {
        const auto cut = rest.find('\n');
        lines.push_back(rest.substr(0, cut));
        if (cut == std::string_view::npos) break;
        rest.remove_prefix(cut + 1);
    }
    // The floor of 1 keeps the division below from hitting zero.
    const float lineHeight = std::max(1.0f, font_->lineHeight());
    // World units per font pixel: a characterHeight of 1 over a line height of 40 gives 0.025.
    const float scale = characterHeight / lineHeight;
    const float blockHeight = lineHeight * static_cast<float>(lines.size());

    std::vector<Vector3> vertices;
    std::vector<Vector2> uvs;
    std::vector<Color32> colors;
    std::vector<std::uint32_t> triangles;
    const Color32 tint(color);
    for (std::size_t l = 0; l < lines.size(); ++l) {
        // Each line starts half its own width to the left, so lines are centred one by one.
        float pen = -0.5f * font_->MeasureWidth(lines[l]);
        // Counts down from the top of the centred block. Two lines of height 40 with ascent 30
        // have their baselines at 10 and -30.
        const float baseline = 0.5f * blockHeight - static_cast<float>(l) * lineHeight - font_->ascent();
        for (std::size_t i = 0; i < lines[l].size();) {
            const Glyph& g = font_->GetGlyph(utf8::Next(lines[l], i));
            if (g.visible) {
                // Taken before the four vertices are added, so it is the index of this quad's
                // first corner.
                const auto first = static_cast<std::uint32_t>(vertices.size());
                // Font boxes run y down from the baseline; the world's y runs up.
                const float x0 = (pen + g.x0) * scale, x1 = (pen + g.x1) * scale;
                const float y0 = (baseline - g.y1) * scale, y1 = (baseline - g.y0) * scale;
                vertices.insert(vertices.end(), {Vector3(x0, y0, 0), Vector3(x0, y1, 0), Vector3(x1, y1, 0),
                                                 Vector3(x1, y0, 0)});
                uvs.insert(uvs.end(), {Vector2(g.uv.xMin(), g.uv.yMin()), Vector2(g.uv.xMin(), g.uv.yMax()),
                                       Vector2(g.uv.xMax(), g.uv.yMax()), Vector2(g.uv.xMax(), g.uv.yMin())});
                colors.insert(colors.end(), 4, tint);
                // Two triangles share the diagonal from the first corner to the third.
                triangles.insert(triangles.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
            }
            // Applies to invisible glyphs too, so they leave a gap without adding a quad.
            pen += g.advance;
        }
    }
    // The count and the normals are taken from vertices before it is moved into the mesh below.
    quads_ = static_cast<int>(vertices.size() / 4);
    const std::vector<Vector3> normals(vertices.size(), Vector3(0, 0, -1));
    mesh_->Clear();
    mesh_->SetVertices(std::move(vertices));
    mesh_->SetNormals(normals);
    mesh_->SetUVs(std::move(uvs));
    mesh_->SetColors(std::move(colors));
    mesh_->SetTriangles(std::move(triangles));
    mesh_->RecalculateBounds();
    // New glyphs reach the atlas texture before the frame is drawn.
    font_->Flush();
}

}  // namespace eng
