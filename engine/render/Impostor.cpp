// Impostor: the object's pictures drawn by a small depth-buffered rasteriser, and their quads.
#include "engine/render/Impostor.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Mathf.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshLod.h"
#include "engine/render/Texture2D.h"

namespace eng {

namespace {

// Texels left around each picture, so neighbours never bleed into each other's filtering.
constexpr int kMargin = 2;
// Passes spreading the covered texels' colours into the uncovered ones around them.
constexpr int kSpread = 3;
// Without a sun given: the ambient share of the light the picture assumes, and the bounds of what it
// makes of a surface's light against the quad's.
constexpr float kAmbient = 0.3f;
constexpr float kDarkest = 0.4f, kBrightest = 1.2f;

// Without a sun given: lit as a surface facing the viewer, tilted up a little toward the sky.
Vector3 QuadNormal(const Vector3& toward) {
    return (toward + Vector3::up() * 0.5f).normalized();
}

// The light a picture is shaded for, from view `toward`: toward the sun and the ambient share, and
// the quad's normal. Under a sun the quad faces it, so the scene lights it fully and its picture
// holds each texel's light against that: the mesh's own light, whichever side the viewer is on.
struct Shading {
    Vector3 light, normal;
    float ambient = kAmbient, darkest = kDarkest, brightest = kBrightest;
};

Shading ShadingFor(const Vector3& toward, const PictureLight* sun) {
    if (sun && sun->toSun.sqrMagnitude() > 1e-8f)
        return {sun->toSun.normalized(), sun->toSun.normalized(), std::max(0.0f, sun->ambient), 0.0f, 1.0f};
    return {(Vector3::up() * 2.0f + toward).normalized(), QuadNormal(toward)};
}

struct Frame {
    Vector3 toward;  // from the object toward the viewer
    Vector3 right;   // level
    Vector3 up;      // the picture's upward side: the mesh's up axis tilted back by the view's elevation
    float u0 = 0, u1 = 0, y0 = 0, y1 = 0;  // the picture's extent from the bounds' centre, margin included
};

// The kind of the picture's material (Lit or Unlit: that of every submesh drawn), or nullopt when the
// object cannot be pictured. An object mixing lit and glowing parts keeps its meshes: one picture
// could not be both, and two quads would cost a second cut-out over the same pixels.
std::optional<ShaderKind> PictureKind(const Mesh& mesh, std::span<const Material* const> materials) {
    if (!mesh.IsDrawable() || mesh.isDynamic() || mesh.vertices().empty()) return std::nullopt;
    if (static_cast<int>(materials.size()) < mesh.subMeshCount()) return std::nullopt;
    std::size_t triangles = 0;
    std::optional<ShaderKind> kind;
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        const Material* m = materials[static_cast<std::size_t>(s)];
        if (!m || mesh.GetTriangles(s).empty()) continue;
        const ShaderKind shader = m->shader();
        if ((shader != ShaderKind::Lit && shader != ShaderKind::Unlit) || m->IsTransparent() ||
            m->GetFloat("_Cutoff") > 0 || (kind && *kind != shader))
            return std::nullopt;
        kind = shader;
        triangles += mesh.GetTriangles(s).size() / 3;
    }
    // A few triangles cost less than a quad of cut-out texels.
    if (triangles < MeshLod::kMinTriangles) return std::nullopt;
    return kind;
}

Frame FrameFor(const Mesh& mesh, int view, int n) {
    Frame f;
    const float theta = 2.0f * Mathf::PI * static_cast<float>(view % Impostor::kAngles) / Impostor::kAngles;
    const float phi = Impostor::RowElevation(view / Impostor::kAngles);
    const Vector3 level(std::sin(theta), 0, std::cos(theta));
    f.toward = level * std::cos(phi) + Vector3::up() * std::sin(phi);
    f.right = Vector3::Cross(Vector3::up(), level);
    f.up = Vector3::Cross(f.toward, f.right);
    const Vector3 c = mesh.bounds().center;
    f.u0 = f.y0 = 1e30f;
    f.u1 = f.y1 = -1e30f;
    for (const Vector3& p : mesh.vertices()) {
        const float u = Vector3::Dot(p - c, f.right), y = Vector3::Dot(p - c, f.up);
        f.u0 = std::min(f.u0, u);
        f.u1 = std::max(f.u1, u);
        f.y0 = std::min(f.y0, y);
        f.y1 = std::max(f.y1, y);
    }
    // Square texels over the larger side would waste the picture on a tall stem; each side keeps its
    // own scale instead, and the quad carries the same extent.
    const float inner = static_cast<float>(n - 2 * kMargin);
    const float du = std::max(f.u1 - f.u0, 1e-4f) / inner * kMargin;
    const float dy = std::max(f.y1 - f.y0, 1e-4f) / inner * kMargin;
    f.u0 -= du;
    f.u1 += du;
    f.y0 -= dy;
    f.y1 += dy;
    return f;
}

// Draws the mesh as seen from `f.toward` into the picture's block of n × n texels at (x0, y0);
// `lit`: shaded by the mesh's normals against the quad's, otherwise the surfaces' own colours. Returns
// how far in front of the bounds' centre, toward the viewer, the quad should stand: in front of the
// surfaces seen but for the nearest tenth of them. A lit picture looks up the sun's shadows on its
// quad, and within the object it would lie in the object's own shadow, in blotches; the few texels
// of a thin part reaching far out (a stem's leaf pointing at the viewer) do not count, or the stem's
// picture would stand in front of its flower head, the stem across the petals.
float DrawPicture(const Mesh& mesh, std::span<const Material* const> materials, const Frame& f, int x0,
                  int y0, int n, const Shading* lit, int width, std::vector<Color>& colour,
                  std::vector<char>& covered) {
    const Vector3 c = mesh.bounds().center;
    std::vector<float> depth(static_cast<std::size_t>(n * n), -1e30f);
    const auto& vertices = mesh.vertices();
    const auto& colours = mesh.colors32();
    const auto& uvs = mesh.uv();
    const auto& normals = mesh.normals();
    const Vector3 light = lit ? lit->light : Vector3::up();
    const float quadLight =
        lit ? std::max(1e-4f, lit->ambient + std::max(0.0f, Vector3::Dot(lit->normal, light))) : 1;
    struct Corner {
        float x, y, z;
    };
    std::vector<Corner> corners(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const Vector3 d = vertices[i] - c;
        corners[i] = {(Vector3::Dot(d, f.right) - f.u0) / (f.u1 - f.u0) * n,
                      (Vector3::Dot(d, f.up) - f.y0) / (f.y1 - f.y0) * n, Vector3::Dot(d, f.toward)};
    }
    // Depth first, keeping for each texel the nearest triangle and where on it; then each covered
    // texel is coloured once, not once for every triangle drawn over it.
    struct Hit {
        int submesh = -1;
        std::uint32_t first = 0;  // the triangle's first index in its submesh
        float w0 = 0, w1 = 0;
    };
    std::vector<Hit> hits(depth.size());
    struct Surface {
        Color tint;
        std::shared_ptr<Texture2D> texture;
    };
    std::vector<Surface> surfaces(static_cast<std::size_t>(mesh.subMeshCount()));
    for (int s = 0; s < mesh.subMeshCount(); ++s)
        if (const Material* m = materials[static_cast<std::size_t>(s)])
            surfaces[static_cast<std::size_t>(s)] = {m->color(), m->mainTexture()};
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        if (!materials[static_cast<std::size_t>(s)]) continue;
        const auto& tris = mesh.GetTriangles(s);
        for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
            const Corner &a = corners[tris[t]], &b = corners[tris[t + 1]], &k = corners[tris[t + 2]];
            const float area = (b.x - a.x) * (k.y - a.y) - (b.y - a.y) * (k.x - a.x);
            if (std::abs(area) < 1e-12f) continue;
            const int xs = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, k.x}))));
            const int xe = std::min(n - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, k.x}))));
            const int ys = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, k.y}))));
            const int ye = std::min(n - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, k.y}))));
            for (int py = ys; py <= ye; ++py) {
                const float y = py + 0.5f;
                // Along the row each weight is linear in x: the texels inside lie between the
                // bounds the three give, so thin triangles cost their length, not their bounding box.
                const auto weights = [&](float x) {
                    const float w0 = ((b.x - x) * (k.y - y) - (b.y - y) * (k.x - x)) / area;
                    const float w1 = ((k.x - x) * (a.y - y) - (k.y - y) * (a.x - x)) / area;
                    return std::array<float, 3>{w0, w1, 1.0f - w0 - w1};
                };
                const auto at0 = weights(0), at1 = weights(1);
                float lo = static_cast<float>(xs), hi = static_cast<float>(xe) + 1;
                bool empty = false;
                for (int e = 0; e < 3; ++e) {
                    const float slope = at1[static_cast<std::size_t>(e)] - at0[static_cast<std::size_t>(e)];
                    const float start = at0[static_cast<std::size_t>(e)];
                    if (std::abs(slope) < 1e-12f) {
                        empty |= start < -1e-6f;
                    } else if (slope > 0) {
                        lo = std::max(lo, -start / slope - 1);
                    } else {
                        hi = std::min(hi, -start / slope + 1);
                    }
                }
                if (empty) continue;
                const int from = std::max(xs, static_cast<int>(std::floor(lo)));
                const int to = std::min(xe, static_cast<int>(std::ceil(hi)));
                for (int px = from; px <= to; ++px) {
                    const float x = px + 0.5f;
                    const float w0 = ((b.x - x) * (k.y - y) - (b.y - y) * (k.x - x)) / area;
                    const float w1 = ((k.x - x) * (a.y - y) - (k.y - y) * (a.x - x)) / area;
                    const float w2 = 1.0f - w0 - w1;
                    if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                    const float z = w0 * a.z + w1 * b.z + w2 * k.z;
                    const auto at = static_cast<std::size_t>(py * n + px);
                    if (z <= depth[at]) continue;
                    depth[at] = z;
                    hits[at] = Hit{s, static_cast<std::uint32_t>(t), w0, w1};
                }
            }
        }
    }
    for (int py = 0; py < n; ++py)
        for (int px = 0; px < n; ++px) {
            const Hit& hit = hits[static_cast<std::size_t>(py * n + px)];
            if (hit.submesh < 0) continue;
            const Surface& surface = surfaces[static_cast<std::size_t>(hit.submesh)];
            const auto& tris = mesh.GetTriangles(hit.submesh);
            const std::uint32_t i[3] = {tris[hit.first], tris[hit.first + 1], tris[hit.first + 2]};
            const float w0 = hit.w0, w1 = hit.w1, w2 = 1.0f - w0 - w1;
            Color texel = surface.tint;
            if (!colours.empty())
                texel = texel *
                        (Color(colours[i[0]]) * w0 + Color(colours[i[1]]) * w1 + Color(colours[i[2]]) * w2);
            if (const Texture2D* texture = surface.texture.get()) {
                Vector2 uv(0, 0);
                if (!uvs.empty()) uv = uvs[i[0]] * w0 + uvs[i[1]] * w1 + uvs[i[2]] * w2;
                // The nearest texel: a picture is seen from afar, and filtered by its own mipmaps.
                const auto index = [&](float t, int size) {
                    if (!std::isfinite(t)) return 0;
                    t = texture->wrapMode == TextureWrapMode::Repeat ? t - std::floor(t)
                                                                     : std::clamp(t, 0.0f, 1.0f);
                    return std::min(size - 1, static_cast<int>(t * static_cast<float>(size)));
                };
                texel =
                    texel * texture->GetPixel(index(uv.x, texture->width()), index(uv.y, texture->height()));
            }
            // The mesh's light against the quad's: the picture keeps the mesh's shading (sides
            // turned away from the light darker), the quad's own light then falls on all of it alike.
            float shade = 1.0f;
            if (lit && !normals.empty()) {
                Vector3 nrm = (normals[i[0]] * w0 + normals[i[1]] * w1 + normals[i[2]] * w2).normalized();
                if (Vector3::Dot(nrm, f.toward) < 0) nrm = nrm * -1.0f;  // a thin sheet's far side
                shade = std::clamp((lit->ambient + std::max(0.0f, Vector3::Dot(nrm, light))) / quadLight,
                                   lit->darkest, lit->brightest);
            }
            const auto at = static_cast<std::size_t>((y0 + py) * width + x0 + px);
            colour[at] = Color(texel.r * shade, texel.g * shade, texel.b * shade, 1);
            covered[at] = 1;
        }
    std::erase_if(depth, [](float z) { return z < -1e29f; });
    if (depth.empty()) return 0;
    const auto tenth = depth.begin() + static_cast<std::ptrdiff_t>(depth.size() * 9 / 10);
    std::nth_element(depth.begin(), tenth, depth.end());
    return *tenth;
}

// Uncovered texels next to covered ones take their neighbours' average colour (alpha stays 0), a
// ring at a time: bilinear filtering at the cut-out's edge then mixes in the object's own colours,
// not black.
void SpreadColours(int width, int height, int n, std::vector<Color>& colour, std::vector<char>& covered) {
    for (int pass = 0; pass < kSpread; ++pass) {
        std::vector<char> next = covered;
        // Block by block: each view's picture spreads within itself, neighbours across its sides
        // do not count.
        for (int y0 = 0; y0 < height; y0 += n)
            for (int x0 = 0; x0 < width; x0 += n)
                for (int by = 0; by < n; ++by)
                    for (int bx = 0; bx < n; ++bx) {
                        const int x = x0 + bx, y = y0 + by;
                        const auto at = static_cast<std::size_t>(y * width + x);
                        if (covered[at]) continue;
                        Color sum(0, 0, 0, 0);
                        int count = 0;
                        const int nx[4] = {x - 1, x + 1, x, x};
                        const int ny[4] = {y, y, y - 1, y + 1};
                        const bool inside[4] = {bx > 0, bx<n - 1, by> 0, by < n - 1};
                        for (int k = 0; k < 4; ++k) {
                            if (!inside[k]) continue;
                            const auto from = static_cast<std::size_t>(ny[k] * width + nx[k]);
                            if (!covered[from]) continue;
                            sum += colour[from];
                            ++count;
                        }
                        if (count == 0) continue;
                        const Color c = sum / static_cast<float>(count);
                        colour[at] = Color(c.r, c.g, c.b, 0);
                        next[at] = 1;
                    }
        covered = std::move(next);
    }
}

}  // namespace

Impostor::~Impostor() = default;

float Impostor::RowElevation(int row) {
    return (10.0f + 20.0f * static_cast<float>(row)) * Mathf::Deg2Rad;
}

int Impostor::ViewFor(const Vector3& towardViewer) {
    const float theta = std::atan2(towardViewer.x, towardViewer.z);  // 0 along +z, as FrameFor
    const int angle = static_cast<int>(std::lround(theta / (2.0f * Mathf::PI) * kAngles));
    const float phi = std::atan2(towardViewer.y, std::hypot(towardViewer.x, towardViewer.z));
    const int row = std::clamp(
        static_cast<int>(std::lround((phi - RowElevation(0)) / (RowElevation(1) - RowElevation(0)))), 0,
        kRows - 1);
    return row * kAngles + ((angle % kAngles) + kAngles) % kAngles;
}

float Impostor::HalfSize(const Bounds& bounds, int view) {
    const Vector3& e = bounds.extents;
    const float across = std::hypot(e.x, e.z);  // any level direction's reach, at most
    const float phi = RowElevation(std::clamp(view, 0, kViews - 1) / kAngles);
    return std::max(across, e.y * std::cos(phi) + across * std::sin(phi));
}

std::unique_ptr<Impostor> Impostor::Make(const Mesh& mesh, std::span<const Material* const> materials,
                                         int texels, const PictureLight* sun) {
    const std::optional<ShaderKind> kind = PictureKind(mesh, materials);
    if (!kind || texels < 8) return nullptr;
    std::unique_ptr<Impostor> impostor(new Impostor());
    impostor->texels_ = texels;
    impostor->lit_ = *kind == ShaderKind::Lit;
    if (sun) impostor->sun_ = *sun;
    // What the views are drawn from later, kept apart from the mesh and materials, which may change
    // or go meanwhile.
    auto source = std::make_unique<Mesh>();
    source->SetVertices(mesh.vertices());
    source->SetNormals(mesh.normals());
    source->SetUVs(mesh.uv());
    source->SetColors(mesh.colors32());
    for (int s = 0; s < mesh.subMeshCount(); ++s)
        source->SetTriangles(mesh.GetTriangles(s), s);
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        const Material* m = materials[static_cast<std::size_t>(s)];
        impostor->materials_.push_back(m ? m->Clone() : nullptr);
    }
    const int n = texels;
    const Vector3 c = source->bounds().center;
    for (int v = 0; v < kViews; ++v) {
        const int a = v % kAngles, row = v / kAngles;
        const Frame f = FrameFor(*source, v, n);
        const Vector3 normal = ShadingFor(f.toward, sun ? &*impostor->sun_ : nullptr).normal;
        const float s0 = static_cast<float>(a) / kAngles, s1 = static_cast<float>(a + 1) / kAngles;
        const float t0 = static_cast<float>(row) / kRows, t1 = static_cast<float>(row + 1) / kRows;
        auto quad = std::make_unique<Mesh>();
        quad->name = mesh.name + " (picture)";
        const auto corner = [&](float u, float y) { return c + f.right * u + f.up * y; };
        quad->SetVertices({corner(f.u0, f.y0), corner(f.u1, f.y0), corner(f.u1, f.y1), corner(f.u0, f.y1)});
        quad->SetNormals({normal, normal, normal, normal});
        quad->SetUVs({Vector2(s0, t0), Vector2(s1, t0), Vector2(s1, t1), Vector2(s0, t1)});
        quad->SetTriangles({0, 1, 2, 0, 2, 3});
        impostor->quads_[static_cast<std::size_t>(v)] = std::move(quad);
    }
    impostor->source_ = std::move(source);
    auto picture = std::make_shared<Texture2D>(n * kAngles, n * kRows, true);
    picture->name = mesh.name + " (pictures)";
    picture->wrapMode = TextureWrapMode::Clamp;
    auto material = std::make_shared<Material>(*kind, mesh.name + " (picture)");
    material->SetMainTexture(picture);
    material->SetFloat("_Cutoff", 0.5f);
    // The quad stands inside the object: its shadow lookups start beyond the object's own shadow.
    material->SetFloat("_ShadowLift", 2 * impostor->source_->bounds().extents.magnitude());
    impostor->picture_ = std::move(picture);
    impostor->material_ = std::move(material);
    return impostor;
}

std::unique_ptr<Impostor> Impostor::Bake(const Mesh& mesh, std::span<const Material* const> materials,
                                         int texels, const PictureLight* sun) {
    auto impostor = Make(mesh, materials, texels, sun);
    if (!impostor) return nullptr;
    for (int v = 0; v < kViews; ++v)
        impostor->DrawView(v);
    impostor->Upload();
    return impostor;
}

void Impostor::DrawView(int view) {
    if (view < 0 || view >= kViews || drawn_[static_cast<std::size_t>(view)]) return;
    const int n = texels_;
    const Frame f = FrameFor(*source_, view, n);
    const Shading shading = ShadingFor(f.toward, sun_ ? &*sun_ : nullptr);
    std::vector<const Material*> materials;
    for (const auto& m : materials_)
        materials.push_back(m.get());
    std::vector<Color> colour(static_cast<std::size_t>(n * n), Color(0, 0, 0, 0));
    std::vector<char> covered(colour.size(), 0);
    front_[static_cast<std::size_t>(view)] =
        DrawPicture(*source_, materials, f, 0, 0, n, lit_ ? &shading : nullptr, n, colour, covered);
    SpreadColours(n, n, n, colour, covered);
    picture_->SetPixels((view % kAngles) * n, (view / kAngles) * n, n, n, colour);
    drawn_[static_cast<std::size_t>(view)] = true;
    changed_ = true;
}

void Impostor::Upload() {
    if (!changed_) return;
    picture_->Apply(true);
    changed_ = false;
}

}  // namespace eng
