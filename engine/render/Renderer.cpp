// Renderer: gathering renderers per camera, batching the opaque ones, sorting the transparent ones,
// lights and fog for the device, and screenshots.
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/image/PngCodec.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/Impostor.h"
#include "engine/render/ImpostorCache.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshLod.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PointLightChoice.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSource.h"
#include "engine/render/RenderTuning.h"
#include "engine/render/ShadowCascades.h"
#include "engine/render/ViewVolume.h"

namespace eng {

struct Renderer::Item {
    const Mesh* mesh;
    int submesh;
    const Material* material;
    const Matrix4x4* model;
    float distance2;     // squared distance from the camera to the object's bounds centre
    bool inView = true;  // false: drawn into the shadow maps only
    int farLevel = -1;   // the coarse copy's level (MeshLod) the mesh was swapped for, or -1
    const MeshRenderer* renderer = nullptr;  // whose item it is (nullptr: a RenderSource's draw)
    bool picture = false;                    // the object's picture (Impostor) in its place
    const Mesh* source = nullptr;            // the mesh whose coarse copy `mesh` is, or nullptr
};

static_assert(RenderStats::kFarLevels == MeshLod::kLevels);

namespace {

// Alpha is left alone, so intensity changes only the brightness of the colour.
Color Scaled(const Color& c, float k) {
    return Color(c.r * k, c.g * k, c.b * k, c.a);
}

void GatherLights(ViewData& view) {
    float sunStrength = -1;
    std::vector<PointLightCandidate> points;
    for (Light* light : Registered<Light>::All()) {
        if (!light->isActiveAndEnabled() || light->intensity <= 0) continue;
        if (light->type == LightType::Directional) {
            // The brightest directional light is the sun.
            if (light->intensity > sunStrength) {
                sunStrength = light->intensity;
                view.hasSun = true;
                view.sunDirection = light->transform().forward();
                view.sunColor = Scaled(light->color, light->intensity);
                view.sunShadows = light->shadows;
            }
        } else {
            points.push_back(PointLightCandidate{light->transform().position(),
                                                 Scaled(light->color, light->intensity), light->range});
        }
    }
    // Of the lights whose reach the view sees, those reaching the camera win the few slots.
    view.pointLightCount = ChoosePointLights(points, view.projection * view.view, view.cameraPosition,
                                             kMaxPointLights, view.pointLights);
}

// Turns a source's draws into items of the camera's lists.
class ItemSink : public RenderSink {
  public:
    // Holds references to the caller's two lists, so the sink must not outlive them.
    ItemSink(const Vector3& eye, std::vector<Renderer::Item>& opaque,
             std::vector<Renderer::Item>& transparent)
        : eye_(eye), opaque_(opaque), transparent_(transparent) {}
    void Add(const Mesh& mesh, int submesh, const Material& material,
             std::span<const Matrix4x4> models) override {
        // The submesh index is checked before GetTriangles uses it. An undrawable mesh or a bad
        // index drops the whole call without a log line.
        if (!mesh.IsDrawable() || submesh < 0 || submesh >= mesh.subMeshCount() ||
            mesh.GetTriangles(submesh).empty())
            return;
        auto& list = material.IsTransparent() ? transparent_ : opaque_;
        // Each item points into the source's own matrix array rather than at a copy, which is why
        // that array must survive until the camera is drawn.
        for (const Matrix4x4& model : models) {
            const float distance2 = (model.MultiplyPoint3x4(mesh.bounds().center) - eye_).sqrMagnitude();
            list.push_back(Renderer::Item{&mesh, submesh, &material, &model, distance2});
        }
    }

  private:
    Vector3 eye_;
    std::vector<Renderer::Item>& opaque_;
    std::vector<Renderer::Item>& transparent_;
};

// FNV-1a over the bytes of what a shadow cascade was drawn from.
class ShadowHash {
  public:
    void Add(const void* data, std::size_t bytes) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < bytes; ++i)
            value_ = (value_ ^ p[i]) * 1099511628211ull;
    }
    std::uint64_t value() const { return value_; }

  private:
    std::uint64_t value_ = 14695981039346656037ull;
};

float Square(float x) {
    return x * x;
}

// The longest of a model matrix's axes: a bounding sphere's radius grows by it.
float MaxScale(const Matrix4x4& m) {
    float scale = 0;
    for (int col = 0; col < 3; ++col)
        scale = std::max(scale, Vector3(m(0, col), m(1, col), m(2, col)).magnitude());
    return scale;
}

// Renderers whose bounding sphere would cover less than this radius in pixels are not drawn: far
// flowers of a few hundred triangles each cost the vertex stage as much as near ones and show as a
// speck at most. The quality's level-of-detail bias lowers the limit (a bias of 2 keeps spheres down
// to half the radius).
constexpr float kMinScreenRadius = 1.0f;

// The sphere radius over distance at which a sphere covers kMinScreenRadius pixels of the camera's
// view height.
float MinRadiusOverDistance(const Camera& camera) {
    const float halfHeight = std::max(1.0f, camera.pixelRect().height) * 0.5f;
    const float pixelsAtOne = halfHeight / std::tan(camera.fieldOfView * 0.5f * Mathf::Deg2Rad);
    return kMinScreenRadius / (pixelsAtOne * std::max(0.01f, QualitySettings::lodBias));
}

// Meshes whose bounding sphere covers fewer pixels than this radius are drawn as their coarse copy
// (Mesh::farMesh); the level-of-detail bias scales the distance like kMinScreenRadius's. Each finer
// copy (twice the cells) serves up to twice the radius, so at every level a cell spans at most about
// 2 × radius / cells = 4 pixels on screen.
constexpr float kFarMeshRadius = 16.0f;

// Objects whose picture's half size on screen (Impostor::HalfSize) is below this many pixels are
// drawn as their picture (Impostor), two triangles instead of the hundreds of their coarse copies. A
// picture is Impostor::kPicture (64) texels on a side, about what the object covers on screen at
// this size. Only the view takes pictures: the shadow maps keep the copies.
constexpr float kImpostorRadius = 32.0f;
// Objects up to this half size on screen take the finer pictures, Impostor::kFinePicture (128)
// texels a side (RenderTuning::finePictures): no picture is ever magnified more than a texel to
// about a pixel. Nearer ones keep the finest copy or the mesh.
constexpr float kFineImpostorRadius = 64.0f;
// Views of pictures drawn in one camera's view at most (a 128-texel view costs about a millisecond
// on the CPU): entering a garden, its pictures fill in over the first frames.
constexpr int kPictureViewsPerFrame = 12;

// An object with one of the view's point lights at it (a candle under its flame, a plant beside it)
// keeps its mesh: a flat picture facing the viewer cannot show how a light this near falls on each
// side of it, and came out far brighter than the object.
bool NearPointLight(const Renderer::Item& item, const ViewData& view) {
    if (view.pointLightCount == 0) return false;
    const Matrix4x4& m = *item.model;
    const Vector3 centre = m.MultiplyPoint3x4(item.mesh->bounds().center);
    const float reach2 = Square(1.5f * item.mesh->bounds().extents.magnitude() * MaxScale(m));
    for (int i = 0; i < view.pointLightCount; ++i)
        if ((view.pointLights[i].position - centre).sqrMagnitude() < reach2) return true;
    return false;
}

// The view's point lights whose reach (a sphere of their range) touches the item's bounding sphere:
// no other can light a pixel of it.
std::uint32_t PointLightsReaching(const Renderer::Item& item, const ViewData& view) {
    const Matrix4x4& m = *item.model;
    const Vector3 centre = m.MultiplyPoint3x4(item.mesh->bounds().center);
    const float radius = item.mesh->bounds().extents.magnitude() * MaxScale(m);
    std::uint32_t mask = 0;
    for (int i = 0; i < view.pointLightCount; ++i) {
        // A hair of slack: a pixel on the sphere's edge must not lose a light to rounding.
        const float reach = (view.pointLights[i].range + radius) * 1.001f + 1e-4f;
        if ((view.pointLights[i].position - centre).sqrMagnitude() < reach * reach) mask |= 1u << i;
    }
    return mask;
}

// The camera depths an item's pixels lie between: its bounding sphere's.
std::pair<float, float> DepthRange(const Renderer::Item& item, const ViewData& view) {
    const Matrix4x4& m = *item.model;
    const Vector3 centre = m.MultiplyPoint3x4(item.mesh->bounds().center);
    const float radius = item.mesh->bounds().extents.magnitude() * MaxScale(m);
    const float depth = Vector3::Dot(centre - view.cameraPosition, view.cameraForward);
    return {depth - radius, depth + radius};
}

// The shadow cascade of the view every depth between the two picks (as the scene shader picks it
// per pixel: the first whose far depth is not passed, else the last), kShadowsBeyond when all lie
// beyond the last one, else kShadowsPerPixel. A hair of slack keeps rounding from choosing wrong.
int ShadowCascadeOf(float nearest, float farthest, const ViewData& view) {
    const int count = view.shadowCascadeCount;
    if (count <= 0) return RenderDevice::kShadowsPerPixel;
    const auto slack = [](float depth) { return 1e-3f * std::max(1.0f, std::abs(depth)); };
    const float last = view.shadowCascades[count - 1].farDistance;
    if (nearest > last + slack(last)) return RenderDevice::kShadowsBeyond;
    for (int c = 0; c < count; ++c) {
        const float from = c == 0 ? 0 : view.shadowCascades[c - 1].farDistance;
        const float to = view.shadowCascades[c].farDistance;
        if ((c == 0 || nearest > from + slack(from)) && (c == count - 1 || farthest < to - slack(to)))
            return c;
    }
    return RenderDevice::kShadowsPerPixel;
}

// Far items take their mesh's coarse copy. Cut-out surfaces keep theirs: a copy's corners carry one
// of their vertices' picture coordinates, which would tear the cut-out shape. The ground has its own
// coarser chunks (the terrain's), laid out on its grid.
void UseFarMeshes(std::vector<Renderer::Item>& items, float farRatio2) {
    const int levels = RenderTuning::finerFarMeshes ? MeshLod::kLevels : 1;
    for (Renderer::Item& item : items) {
        if (item.mesh->isDynamic()) continue;
        const float radius2 = Square(item.mesh->bounds().extents.magnitude() * MaxScale(*item.model));
        // The coarsest copy whose reach covers the item's size on screen.
        int level = 0;
        for (float reach2 = farRatio2 * item.distance2; level < levels && radius2 >= reach2; reach2 *= 4)
            ++level;
        if (level == levels) continue;
        if (item.material->shader() == ShaderKind::Terrain || item.material->GetFloat("_Cutoff") > 0)
            continue;
        if (const Mesh* far = item.mesh->farMesh(level)) {
            item.source = item.mesh;
            item.mesh = far;
            item.farLevel = level;
        }
    }
}

ViewData MakeView(const Camera& camera) {
    ViewData view;
    const Rect r = camera.pixelRect();
    view.x = static_cast<int>(r.x);
    view.y = static_cast<int>(r.y);
    // Truncation can turn a thin viewport into 0 pixels, for example a width of 0.6; at least one
    // pixel is kept.
    view.width = std::max(1, static_cast<int>(r.width));
    view.height = std::max(1, static_cast<int>(r.height));
    view.view = camera.worldToCameraMatrix();
    view.projection = camera.projectionMatrix();
    view.cameraPosition = camera.transform().position();
    view.cameraForward = camera.transform().forward();
    view.clear = camera.clearFlags;
    view.clearColor = camera.backgroundColor;
    view.ambient = RenderSettings::ambientLight;
    view.fog = RenderSettings::fog;
    view.fogMode = RenderSettings::fogMode;
    view.fogColor = RenderSettings::fogColor;
    view.fogDensity = RenderSettings::fogDensity;
    view.fogStart = RenderSettings::fogStartDistance;
    view.fogEnd = RenderSettings::fogEndDistance;
    // Comes after the camera fields are filled, since the lights are sorted around cameraPosition.
    GatherLights(view);
    return view;
}

}  // namespace

Renderer::Renderer(std::unique_ptr<RenderDevice> device)
    : device_(std::move(device)), impostors_(std::make_unique<ImpostorCache>()) {}

Renderer::~Renderer() {
    if (lastFramePath_ && (!lastFrame_.empty() || frameKeptOnDevice_)) SaveLastFrame();
}

int Renderer::CollectItems(const Camera& camera, std::vector<Item>& opaque,
                           std::vector<Item>& transparent) const {
    const Vector3 eye = camera.transform().position();
    const ViewVolume volume(camera.projectionMatrix() * camera.worldToCameraMatrix());
    const float minRatio2 = Square(MinRadiusOverDistance(camera));
    int culled = 0;
    for (MeshRenderer* renderer : Registered<MeshRenderer>::All()) {
        if (!renderer->isActiveAndEnabled()) continue;
        const GameObject& object = renderer->gameObject();
        if (!(camera.cullingMask & (1u << (object.layer() & 31)))) continue;
        const auto* filter = object.GetComponent<MeshFilter>();
        const Mesh* mesh = filter ? filter->sharedMesh().get() : nullptr;
        if (!mesh || !mesh->IsDrawable()) continue;
        const Matrix4x4* model = &object.transform().localToWorldMatrix();
        const Vector3 centre = model->MultiplyPoint3x4(mesh->bounds().center);
        const float distance2 = (centre - eye).sqrMagnitude();
        // What the camera cannot show is still a shadow caster (it may throw a shadow into the view).
        const float radius = mesh->bounds().extents.magnitude() * MaxScale(*model);
        const bool inView = !RenderTuning::viewCulling ||
                            (radius * radius >= minRatio2 * distance2 && volume.Touches(centre, radius));
        if (!inView) ++culled;
        for (int s = 0; s < mesh->subMeshCount(); ++s) {
            const Material* material = renderer->MaterialFor(s);
            if (!material || mesh->GetTriangles(s).empty()) continue;
            if (material->IsTransparent()) {
                if (inView)
                    transparent.push_back(Item{mesh, s, material, model, distance2, true, -1, renderer});
            } else {
                opaque.push_back(Item{mesh, s, material, model, distance2, inView, -1, renderer});
            }
        }
    }
    ItemSink sink(eye, opaque, transparent);
    for (RenderSource* source : Registered<RenderSource>::All()) {
        if (!source->isActiveAndEnabled()) continue;
        if (!(camera.cullingMask & (1u << (source->gameObject().layer() & 31)))) continue;
        source->CollectDraws(camera, sink);
    }
    if (RenderTuning::farMeshes) {
        const float farRatio2 = Square(MinRadiusOverDistance(camera) * kFarMeshRadius / kMinScreenRadius);
        UseFarMeshes(opaque, farRatio2);
        UseFarMeshes(transparent, farRatio2);
    }
    // Opaque: by queue, then grouped by material and mesh so equal draws become one instanced batch.
    std::sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) {
        return std::tuple(a.material->renderQueue(), a.material, a.mesh, a.submesh) <
               std::tuple(b.material->renderQueue(), b.material, b.mesh, b.submesh);
    });
    // Transparent: by queue, then farthest first so nearer surfaces blend over farther ones.
    std::stable_sort(transparent.begin(), transparent.end(), [](const Item& a, const Item& b) {
        if (a.material->renderQueue() != b.material->renderQueue())
            return a.material->renderQueue() < b.material->renderQueue();
        return a.distance2 > b.distance2;
    });
    return culled;
}

void Renderer::UseImpostors(const Camera& camera, const ViewData& view, std::vector<Item>& opaque) {
    if (!RenderTuning::impostors) return;
    const float ratio2 = Square(MinRadiusOverDistance(camera) * kImpostorRadius / kMinScreenRadius);
    const float fineRatio2 = ratio2 * Square(kFineImpostorRadius / kImpostorRadius);
    const Vector3 eye = camera.transform().position();
    // A picture whose view is not drawn yet is drawn now while this view's share lasts; past it,
    // the object keeps its mesh until a later frame.
    int viewsLeft = kPictureViewsPerFrame;
    drawnPictures_.clear();
    const auto shown = [&](Impostor* picture, int pictureView) -> Impostor* {
        if (!picture || (!RenderTuning::unlitPictures && picture->material().shader() == ShaderKind::Unlit))
            return nullptr;
        if (!picture->Drawn(pictureView)) {
            if (viewsLeft == 0) {
                ++stats_.impostorsWaiting;
                return nullptr;
            }
            --viewsLeft;
            picture->DrawView(pictureView);
            drawnPictures_.push_back(picture);
        }
        return picture;
    };
    // Lit pictures are shaded for the view's sun (the gardens' plants stand unturned: their own axes
    // are the world's).
    if (view.hasSun) {
        const auto luminance = [](const Color& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; };
        const PictureLight light{view.sunDirection * -1.0f,
                                 luminance(view.ambient) / std::max(1e-3f, luminance(view.sunColor))};
        impostors_->SetLight(&light);
    } else {
        impostors_->SetLight(nullptr);
    }
    pictureUse_.clear();
    pictureModels_.clear();
    pictureModels_.reserve(opaque.size());  // items point into it: no reallocation
    bool swapped = false;
    for (Item& item : opaque) {
        const Matrix4x4& m = *item.model;
        const Bounds& bounds = item.mesh->bounds();
        const float scale2 = Square(MaxScale(m));
        // No picture of it is narrower than its bounds' level diagonal.
        const float limit2 = (RenderTuning::finePictures ? fineRatio2 : ratio2) * item.distance2;
        if ((Square(bounds.extents.x) + Square(bounds.extents.z)) * scale2 >= limit2) continue;
        const Vector3 toward = eye - m.MultiplyPoint3x4(bounds.center);
        // Into the object's own axes (scaled axes divide out their length twice: once for the
        // projection, once for the axis).
        Vector3 local;
        for (int col = 0; col < 3; ++col) {
            const Vector3 axis(m(0, col), m(1, col), m(2, col));
            local[col] = Vector3::Dot(toward, axis) / std::max(1e-12f, axis.sqrMagnitude());
        }
        const int pictureView = Impostor::ViewFor(local);
        const float size2 = Square(Impostor::HalfSize(bounds, pictureView)) * scale2;
        int texels = Impostor::kPicture;
        if (size2 >= ratio2 * item.distance2) {
            if (!RenderTuning::finePictures || size2 >= fineRatio2 * item.distance2) continue;
            texels = Impostor::kFinePicture;
        }
        if (NearPointLight(item, view)) continue;
        const Impostor* found = nullptr;
        if (item.renderer) {
            auto [use, first] = pictureUse_.try_emplace(item.renderer);
            if (first) use->second.impostor = shown(impostors_->For(*item.renderer, texels), pictureView);
            if (!use->second.impostor) continue;
            // One quad for the whole object: its first item carries it, the others (further
            // submeshes) go.
            if (use->second.placed) {
                item.mesh = nullptr;
                swapped = true;
                continue;
            }
            use->second.placed = true;
            found = use->second.impostor;
        } else {
            // A source's draw of one submesh: the picture of that submesh. Its coarse copy, if it took
            // one, stands for the same mesh.
            if (item.mesh->isDynamic()) continue;
            found = shown(impostors_->For(item.source ? *item.source : *item.mesh, item.submesh,
                                          *item.material, texels),
                          pictureView);
            if (!found) continue;
        }
        swapped = true;
        const Impostor& picture = *found;
        item.mesh = &picture.quad(pictureView);
        // Nearer by the picture's front, scaled about the eye: the same pixels at that depth.
        const float distance = std::sqrt(toward.sqrMagnitude());
        if (distance > 1e-3f) {
            const float k = std::max(0.05f, 1.0f - picture.front(pictureView) * std::sqrt(scale2) / distance);
            Matrix4x4 nearer = Matrix4x4::identity();
            for (int r = 0; r < 3; ++r) {
                nearer(r, r) = k;
                nearer(r, 3) = eye[r] * (1 - k);
            }
            pictureModels_.push_back(nearer * m);
            item.model = &pictureModels_.back();
        }
        item.submesh = 0;
        item.material = &picture.material();
        item.farLevel = -1;
        item.source = nullptr;
        item.picture = true;
    }
    for (Impostor* picture : drawnPictures_)
        picture->Upload();
    if (!swapped) return;
    std::erase_if(opaque, [](const Item& item) { return item.mesh == nullptr; });
    std::sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) {
        return std::tuple(a.material->renderQueue(), a.material, a.mesh, a.submesh) <
               std::tuple(b.material->renderQueue(), b.material, b.mesh, b.submesh);
    });
}

namespace {

// Items drawn in one call: the same mesh, submesh and material.
bool SameBatch(const Renderer::Item& a, const Renderer::Item& b) {
    return a.mesh == b.mesh && a.submesh == b.submesh && a.material == b.material;
}

}  // namespace

void Renderer::OrderNearFirst(std::vector<Item>& opaque) {
    if (!RenderTuning::nearFirst || opaque.size() < 2) return;
    // The batches as they are grouped (same queue, material, mesh and submesh), each with its
    // instances nearest first; then the batches by queue, the ground after everything standing on
    // it, and nearest instance first. A surface drawn behind what is already there fails the depth
    // test before its shader runs (the programs without a discard let the rasteriser test first),
    // and the ground's shader is the dearest of all.
    batchRanges_.clear();
    for (std::size_t i = 0; i < opaque.size();) {
        std::size_t j = i + 1;
        while (j < opaque.size() && SameBatch(opaque[j], opaque[i]))
            ++j;
        std::sort(opaque.begin() + static_cast<std::ptrdiff_t>(i),
                  opaque.begin() + static_cast<std::ptrdiff_t>(j),
                  [](const Item& a, const Item& b) { return a.distance2 < b.distance2; });
        batchRanges_.emplace_back(i, j);
        i = j;
    }
    const auto key = [&](const std::pair<std::size_t, std::size_t>& range) {
        const Item& first = opaque[range.first];
        return std::tuple(first.material->renderQueue(), first.material->shader() == ShaderKind::Terrain,
                          first.distance2);
    };
    std::stable_sort(batchRanges_.begin(), batchRanges_.end(),
                     [&](const auto& a, const auto& b) { return key(a) < key(b); });
    ordered_.clear();
    for (const auto& [from, to] : batchRanges_)
        ordered_.insert(ordered_.end(), opaque.begin() + static_cast<std::ptrdiff_t>(from),
                        opaque.begin() + static_cast<std::ptrdiff_t>(to));
    opaque.swap(ordered_);
}

void Renderer::DrawItems(std::vector<Item>& items, const ViewData& view) {
    const bool lightsPerDraw = RenderTuning::pointLightsPerDraw && view.pointLightCount > 0;
    const bool cascadePerDraw = RenderTuning::shadowCascadePerDraw && view.shadowCascadeCount > 0;
    // Neighbours with the same mesh, submesh and material go down as one call; the sort order stays.
    for (std::size_t i = 0; i < items.size();) {
        std::size_t j = i;
        batch_.clear();
        std::uint32_t reaching = 0;
        float nearest = INFINITY, farthest = -INFINITY;
        while (j < items.size() && SameBatch(items[j], items[i])) {
            batch_.push_back(*items[j].model);
            if (lightsPerDraw) reaching |= PointLightsReaching(items[j], view);
            if (cascadePerDraw) {
                const auto [from, to] = DepthRange(items[j], view);
                nearest = std::min(nearest, from);
                farthest = std::max(farthest, to);
            }
            ++j;
        }
        const int cascade =
            cascadePerDraw ? ShadowCascadeOf(nearest, farthest, view) : RenderDevice::kShadowsPerPixel;
        if (cascade != shadowCascadeGiven_) {
            device_->UseShadowCascade(cascade);
            shadowCascadeGiven_ = cascade;
        }
        if (lightsPerDraw && reaching != pointLightsGiven_) {
            device_->UsePointLights(reaching);
            pointLightsGiven_ = reaching;
        }
        device_->DrawMesh(*items[i].mesh, items[i].submesh, *items[i].material, batch_);
        ++stats_.drawCalls;
        stats_.objects += static_cast<int>(j - i);
        const auto instances = static_cast<long long>(j - i);
        const long long triangles =
            instances * static_cast<long long>(items[i].mesh->GetTriangles(items[i].submesh).size() / 3);
        stats_.triangles += triangles;
        if (items[i].material->shader() == ShaderKind::Terrain)
            stats_.groundTriangles += triangles;
        else if (items[i].picture)
            stats_.impostorTriangles += triangles, stats_.impostors += static_cast<int>(instances);
        else if (items[i].farLevel >= 0)
            stats_.farTriangles[items[i].farLevel] += triangles;
        else
            stats_.wholeTriangles += triangles;
        stats_.vertices += instances * static_cast<long long>(items[i].mesh->vertices().size());
        i = j;
    }
}

namespace {

// Far cascade c (1..3) is due every 2^c frames, cascade 1 on odd frames, 2 on every fourth from the
// 2nd, 3 on every eighth from the 4th: never two in one frame.
bool FarCascadeDue(int cascade, std::uint64_t frame) {
    const std::uint64_t period = 1ull << cascade;
    return frame % period == period / 2;
}

// A kept map serves only under the sun it was drawn with (within about a degree)...
constexpr float kSameSun = 0.99985f;
// ...and while the slice stays this many texels inside its sides: the view looks up a texel and a
// half off the surface, and soft shadows a texel and a half around that.
constexpr float kCoverMargin = 4.0f;
// Drawn every other frame, the nearest map is this much wider than its slice, so that it still holds
// the slice in the frame after, the camera having moved on.
constexpr float kNearSlack = 0.15f;

}  // namespace

bool Renderer::Holds(const KeptCascade& held, int cascade, const ShadowCameraShape& shape,
                     const ViewData& view, int mapSize) {
    const int c = cascade;
    return held.valid && Vector3::Dot(held.sunDirection, view.sunDirection.normalized()) > kSameSun &&
           ShadowCascades::Covers(shape, c > 0 ? view.shadowCascades[c - 1].farDistance : shape.nearClip,
                                  view.shadowCascades[c].farDistance, held.drawnWith.worldToShadow,
                                  kCoverMargin / static_cast<float>(mapSize));
}

bool Renderer::SetHolds(int set, int count, const ShadowCameraShape& shape, const ViewData& view,
                        int mapSize) const {
    for (int c = 0; c < count; ++c)
        if (!Holds(setCascades_[set][c], c, shape, view, mapSize)) return false;
    return true;
}

void Renderer::ForgetShadowMaps() {
    for (auto& set : setCascades_)
        for (KeptCascade& kept : set)
            kept.valid = false;
}

void Renderer::AfterSceneLoad() {
    ForgetShadowMaps();
}

void Renderer::DrawShadows(const Camera& camera, ViewData& view, const std::vector<Item>& casters) {
    view.shadowCascadeCount = 0;
    view.shadowMapSet = 0;
    const int mapSize = device_->ShadowMapSize();
    if (!view.hasSun || view.sunShadows == LightShadows::None || mapSize <= 0) {
        // What moved while no map was drawn is in none of them: when shadows come back, so do the maps.
        ForgetShadowMaps();
        return;
    }
    const ShadowCameraShape shape{camera.transform().position(), camera.transform().rotation(),
                                  camera.fieldOfView, camera.aspect(), camera.nearClipPlane};
    const bool stagger = RenderTuning::reuseShadowMaps && RenderTuning::staggeredShadowCascades;
    const bool everyOther =
        stagger && RenderTuning::shadowsEveryOtherFrameOnSoftware && device_->IsSoftwareRasterizer();
    // Two sets of maps, each drawn every other time and keeping its own maps: a frame draws into one
    // while its view reads the other, drawn two frames before or more, whose pixels are done.
    const bool twoSets =
        everyOther && RenderTuning::twoShadowMapSetsOnSoftware && device_->ShadowMapSets() >= kShadowSets;
    const int count = ShadowCascades::Fit(shape, view.sunDirection, QualitySettings::shadowDistance,
                                          QualitySettings::shadowCascades, QualitySettings::shadowProjection,
                                          mapSize, view.shadowCascades, everyOther ? kNearSlack : 0);
    const std::uint64_t frame = shadowFrame_++;
    const bool keepFrame = everyOther && frame % 2 == 1;  // no cascade is due
    // The far cascades are paced by the draws into their own set.
    const std::uint64_t pace = !everyOther ? frame : twoSets ? frame / 4 : frame / 2;
    const int set = twoSets ? 1 - lastDrawnSet_ : 0;  // the set this frame draws into
    // With two sets a frame between draws nothing while one of them holds every slice.
    const bool draws =
        !twoSets || !keepFrame ||
        !(SetHolds(0, count, shape, view, mapSize) || SetHolds(1, count, shape, view, mapSize));
    bool drewInto = false;
    if (draws) {
        // What the camera sees of the opaque world casts; sun-facing sides of things outside the view
        // fall outside the maps' reach anyway at these distances. Each cascade draws only the casters
        // whose bounding spheres touch its box: the near cascades cover a few metres, and drawing the
        // whole garden into each of them cost more than the view itself.
        spheres_.clear();
        spheres_.reserve(casters.size());
        for (const Item& item : casters) {
            const Bounds& b = item.mesh->bounds();
            const Matrix4x4& m = *item.model;
            spheres_.push_back({m.MultiplyPoint3x4(b.center), b.extents.magnitude() * MaxScale(m)});
        }
        device_->DrawShadowMapsInto(set);
    }
    const bool groundOut = RenderTuning::groundOutOfShadowMaps;
    const Vector3 sun = view.sunDirection.normalized();
    for (int c = 0; draws && c < count; ++c) {
        KeptCascade& kept = setCascades_[set][c];
        const bool due = !keepFrame && (c == 0 || FarCascadeDue(c, pace));
        if (stagger && !due && Holds(kept, c, shape, view, mapSize)) {
            // Not this cascade's frame, and its last map still holds its slice: the view looks it up
            // as it was drawn.
            ++stats_.shadowCascadesReused;
            continue;
        }
        const Matrix4x4& toMap = view.shadowCascades[c].worldToShadow;
        // The light's view is orthographic: a world length scales by each row's length on its axis.
        const float reach[3] = {Vector3(toMap(0, 0), toMap(0, 1), toMap(0, 2)).magnitude(),
                                Vector3(toMap(1, 0), toMap(1, 1), toMap(1, 2)).magnitude(),
                                Vector3(toMap(2, 0), toMap(2, 1), toMap(2, 2)).magnitude()};
        // A caster smaller than half a texel of this cascade throws no shadow the map could hold.
        const float minRadius = RenderTuning::casterCulling
                                    ? 0.5f / (static_cast<float>(mapSize) * std::max(reach[0], reach[1]))
                                    : 0;
        inside_.assign(casters.size(), 0);
        ShadowHash hash;
        hash.Add(toMap.data(), sizeof(float) * 16);
        hash.Add(&mapSize, sizeof mapSize);
        for (std::size_t i = 0; i < casters.size(); ++i) {
            const Vector3 p = toMap.MultiplyPoint3x4(spheres_[i].first);
            const float r = spheres_[i].second;
            if (r < minRadius || (groundOut && casters[i].material->shader() == ShaderKind::Terrain))
                continue;
            if (p.x + r * reach[0] < 0 || p.x - r * reach[0] > 1 || p.y + r * reach[1] < 0 ||
                p.y - r * reach[1] > 1 || p.z + r * reach[2] < 0 || p.z - r * reach[2] > 1)
                continue;
            inside_[i] = 1;
            const Item& item = casters[i];
            const std::uint64_t version = item.mesh->contentVersion();
            hash.Add(&item.mesh, sizeof item.mesh);
            hash.Add(&version, sizeof version);
            hash.Add(&item.submesh, sizeof item.submesh);
            hash.Add(&item.material, sizeof item.material);
            hash.Add(item.model->data(), sizeof(float) * 16);
        }
        // The same casters in the same places under the same light view: the map already holds them.
        if (RenderTuning::reuseShadowMaps && kept.valid && kept.hash == hash.value()) {
            ++stats_.shadowCascadesReused;
            continue;
        }
        kept.valid = false;
        if (!device_->BeginShadowCascade(c, toMap)) continue;
        drewInto = true;
        for (std::size_t i = 0; i < casters.size();) {
            if (!inside_[i]) {
                ++i;
                continue;
            }
            std::size_t j = i;
            batch_.clear();
            while (j < casters.size() && SameBatch(casters[j], casters[i])) {
                if (inside_[j]) batch_.push_back(*casters[j].model);
                ++j;
            }
            device_->DrawShadowCaster(*casters[i].mesh, casters[i].submesh, *casters[i].material, batch_);
            ++stats_.shadowDrawCalls;
            const auto instances = static_cast<long long>(batch_.size());
            stats_.shadowTriangles +=
                instances *
                static_cast<long long>(casters[i].mesh->GetTriangles(casters[i].submesh).size() / 3);
            stats_.shadowVertices += instances * static_cast<long long>(casters[i].mesh->vertices().size());
            i = j;
        }
        kept = {true, hash.value(), view.shadowCascades[c], sun};
    }
    if (draws) {
        device_->EndShadows();
        lastDrawnSet_ = set;
    }
    // The view reads the freshest set that holds every slice and is done: the one drawn last once the
    // device has drawn it, else the one before; the one drawn last when only it holds them.
    const auto done = [&](int s) {
        return !(s == lastDrawnSet_ && drewInto) && device_->ShadowMapSetDone(s);
    };
    int shown = lastDrawnSet_;
    if (twoSets && !(done(shown) && SetHolds(shown, count, shape, view, mapSize)) &&
        SetHolds(1 - shown, count, shape, view, mapSize))
        shown = 1 - shown;
    if (!done(shown)) ++stats_.shadowViewsOnUndoneMaps;
    view.shadowMapSet = shown;
    for (int c = 0; c < count && setCascades_[shown][c].valid; ++c) {
        view.shadowCascades[c].worldToShadow = setCascades_[shown][c].drawnWith.worldToShadow;
        view.shadowCascades[c].worldTexel = setCascades_[shown][c].drawnWith.worldTexel;
        view.shadowCascadeCount = c + 1;
    }
}

void Renderer::RenderCamera(const Camera& camera) {
    ViewData view = MakeView(camera);
    std::vector<Item> opaque, transparent;
    stats_.culled += CollectItems(camera, opaque, transparent);
    DrawShadows(camera, view, opaque);
    std::erase_if(opaque, [](const Item& item) { return !item.inView; });  // keeps the batching order
    UseImpostors(camera, view, opaque);
    OrderNearFirst(opaque);
    device_->BeginView(view);
    pointLightsGiven_ = (1u << view.pointLightCount) - 1;  // BeginView gives every one
    shadowCascadeGiven_ = RenderDevice::kShadowsPerPixel;
    DrawItems(opaque, view);
    DrawItems(transparent, view);
    ++stats_.cameras;
}

void Renderer::Render() {
    stats_ = {};
    frameBegun_ = false;
    if (device_->IsNull()) return;
    device_->BeginFrame(Screen::width, Screen::height);
    frameBegun_ = true;
    impostors_->NextFrame();
    for (Camera* camera : Camera::allCameras())
        RenderCamera(*camera);
}

void Renderer::InterfacePass() {
    if (!frameBegun_ || interfaceList_->empty()) return;
    device_->DrawInterface(*interfaceList_, Screen::width, Screen::height);
}

// Only queues the path; the pixels are read in EndOfFrame(), and several requests in one frame
// share that single read.
void Renderer::CaptureScreenshot(std::filesystem::path path) {
    pendingShots_.push_back(std::move(path));
}

void Renderer::KeepLastFrame(std::optional<std::filesystem::path> path) {
    lastFramePath_ = std::move(path);
    if (!lastFramePath_) {
        frameKeptOnDevice_ = false;
        lastFrame_.clear();
    }
}

void Renderer::EndOfFrame() {
    if (pendingShots_.empty() && !lastFramePath_) return;
    // Only the last frame is wanted: copied on the device, read back once at the end. Reading back
    // waits for the frame to be finished, which a software rasteriser would otherwise overlap with
    // the next frame's work.
    if (pendingShots_.empty() && frameBegun_ && RenderTuning::keepFrameOnDevice && device_->KeepFrame()) {
        frameKeptOnDevice_ = true;
        lastFrame_.clear();
        return;
    }
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    const bool read = frameBegun_ && device_->ReadPixels(width, height, rgba);
    for (const auto& path : pendingShots_) {
        if (read)
            WriteFrame(path, width, height, rgba);
        else
            Log::Error("screenshot " + path.string() + ": the " + device_->name() +
                       " device has no frame to read");
    }
    pendingShots_.clear();
    if (read && lastFramePath_) {
        frameKeptOnDevice_ = false;
        lastWidth_ = width;
        lastHeight_ = height;
        lastFrame_ = std::move(rgba);
    }
}

bool Renderer::SaveLastFrame() {
    if (!lastFramePath_) return false;
    if (frameKeptOnDevice_) {
        frameKeptOnDevice_ = false;
        std::vector<std::uint8_t> rgba;
        int width = 0, height = 0;
        if (device_->ReadKeptFrame(width, height, rgba)) {
            lastWidth_ = width;
            lastHeight_ = height;
            lastFrame_ = std::move(rgba);
        }
    }
    if (lastFrame_.empty()) {
        Log::Error("screenshot " + lastFramePath_->string() + ": no frame was drawn (" + device_->name() +
                   " device)");
        return false;
    }
    const bool ok = WriteFrame(*lastFramePath_, lastWidth_, lastHeight_, lastFrame_);
    lastFrame_.clear();
    return ok;
}

bool Renderer::WriteFrame(const std::filesystem::path& path, int width, int height,
                          const std::vector<std::uint8_t>& rgba) {
    // GL rows run bottom to top: start at the last row and step backwards.
    const auto rowBytes = static_cast<std::ptrdiff_t>(width) * 4;
    // A negative stride flips the image without copying it. At 2 x 3 pixels a row is 8 bytes, so
    // encoding starts at byte 16 and goes on to 8 and 0. rowBytes must be a signed type for this.
    const auto png = PngCodec::Encode(rgba.data() + rowBytes * (height - 1), width, height, -rowBytes);
    // Returns before the file is opened, since opening with trunc would wipe an existing one.
    if (png.empty()) return false;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // A failed open ends up here as well: it sets the stream's fail state, and the write then does
    // nothing.
    if (!file.good()) {
        Log::Error("screenshot: cannot write " + path.string());
        return false;
    }
    Log::Info("screenshot written to " + path.string());
    return true;
}

}  // namespace eng
