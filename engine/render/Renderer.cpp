// Renderer: gathering renderers per camera, batching the opaque ones, sorting the transparent ones,
// lights and fog for the device, and screenshots.
#include "engine/render/Renderer.h"

#include <algorithm>
#include <fstream>
#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/image/PngCodec.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PointLightChoice.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSource.h"
#include "engine/render/ShadowCascades.h"

namespace eng {

struct Renderer::Item {
    const Mesh* mesh;
    int submesh;
    const Material* material;
    const Matrix4x4* model;
    float distance2;  // squared distance from the camera to the object's bounds centre
};

namespace {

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
    ItemSink(const Vector3& eye, std::vector<Renderer::Item>& opaque,
             std::vector<Renderer::Item>& transparent)
        : eye_(eye), opaque_(opaque), transparent_(transparent) {}
    void Add(const Mesh& mesh, int submesh, const Material& material,
             std::span<const Matrix4x4> models) override {
        if (!mesh.IsDrawable() || submesh < 0 || submesh >= mesh.subMeshCount() ||
            mesh.GetTriangles(submesh).empty())
            return;
        auto& list = material.IsTransparent() ? transparent_ : opaque_;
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

ViewData MakeView(const Camera& camera) {
    ViewData view;
    const Rect r = camera.pixelRect();
    view.x = static_cast<int>(r.x);
    view.y = static_cast<int>(r.y);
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
    GatherLights(view);
    return view;
}

}  // namespace

Renderer::Renderer(std::unique_ptr<RenderDevice> device) : device_(std::move(device)) {}

Renderer::~Renderer() {
    if (lastFramePath_ && !lastFrame_.empty()) SaveLastFrame();
}

void Renderer::CollectItems(const Camera& camera, std::vector<Item>& opaque,
                            std::vector<Item>& transparent) const {
    const Vector3 eye = camera.transform().position();
    for (MeshRenderer* renderer : Registered<MeshRenderer>::All()) {
        if (!renderer->isActiveAndEnabled()) continue;
        const GameObject& object = renderer->gameObject();
        if (!(camera.cullingMask & (1u << (object.layer() & 31)))) continue;
        const auto* filter = object.GetComponent<MeshFilter>();
        const Mesh* mesh = filter ? filter->sharedMesh().get() : nullptr;
        if (!mesh || !mesh->IsDrawable()) continue;
        const Matrix4x4* model = &object.transform().localToWorldMatrix();
        const float distance2 = (model->MultiplyPoint3x4(mesh->bounds().center) - eye).sqrMagnitude();
        for (int s = 0; s < mesh->subMeshCount(); ++s) {
            const Material* material = renderer->MaterialFor(s);
            if (!material || mesh->GetTriangles(s).empty()) continue;
            (material->IsTransparent() ? transparent : opaque)
                .push_back(Item{mesh, s, material, model, distance2});
        }
    }
    ItemSink sink(eye, opaque, transparent);
    for (RenderSource* source : Registered<RenderSource>::All()) {
        if (!source->isActiveAndEnabled()) continue;
        if (!(camera.cullingMask & (1u << (source->gameObject().layer() & 31)))) continue;
        source->CollectDraws(camera, sink);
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
}

void Renderer::DrawItems(std::vector<Item>& items) {
    // Neighbours with the same mesh, submesh and material go down as one call; the sort order stays.
    for (std::size_t i = 0; i < items.size();) {
        std::size_t j = i;
        batch_.clear();
        while (j < items.size() && items[j].mesh == items[i].mesh && items[j].submesh == items[i].submesh &&
               items[j].material == items[i].material) {
            batch_.push_back(*items[j].model);
            ++j;
        }
        device_->DrawMesh(*items[i].mesh, items[i].submesh, *items[i].material, batch_);
        ++stats_.drawCalls;
        stats_.objects += static_cast<int>(j - i);
        i = j;
    }
}

void Renderer::DrawShadows(const Camera& camera, ViewData& view, const std::vector<Item>& casters) {
    view.shadowCascadeCount = 0;
    const int mapSize = device_->ShadowMapSize();
    if (!view.hasSun || view.sunShadows == LightShadows::None || mapSize <= 0) return;
    const ShadowCameraShape shape{camera.transform().position(), camera.transform().rotation(),
                                  camera.fieldOfView, camera.aspect(), camera.nearClipPlane};
    const int count = ShadowCascades::Fit(shape, view.sunDirection, QualitySettings::shadowDistance,
                                          QualitySettings::shadowCascades, QualitySettings::shadowProjection,
                                          mapSize, view.shadowCascades);
    // What the camera sees of the opaque world casts; sun-facing sides of things outside the view
    // fall outside the maps' reach anyway at these distances. Each cascade draws only the casters
    // whose bounding spheres touch its box: the near cascades cover a few metres, and drawing the
    // whole garden into each of them cost more than the view itself.
    spheres_.clear();
    spheres_.reserve(casters.size());
    for (const Item& item : casters) {
        const Bounds& b = item.mesh->bounds();
        const Matrix4x4& m = *item.model;
        float scale = 0;
        for (int col = 0; col < 3; ++col)
            scale = std::max(scale, Vector3(m(0, col), m(1, col), m(2, col)).magnitude());
        spheres_.push_back({m.MultiplyPoint3x4(b.center), b.extents.magnitude() * scale});
    }
    for (int c = 0; c < count; ++c) {
        const Matrix4x4& toMap = view.shadowCascades[c].worldToShadow;
        if (!device_->BeginShadowCascade(c, toMap)) continue;
        // The light's view is orthographic: a world length scales by each row's length on its axis.
        const float reach[3] = {Vector3(toMap(0, 0), toMap(0, 1), toMap(0, 2)).magnitude(),
                                Vector3(toMap(1, 0), toMap(1, 1), toMap(1, 2)).magnitude(),
                                Vector3(toMap(2, 0), toMap(2, 1), toMap(2, 2)).magnitude()};
        const auto inside = [&](std::size_t i) {
            const Vector3 p = toMap.MultiplyPoint3x4(spheres_[i].first);
            const float r = spheres_[i].second;
            return p.x + r * reach[0] >= 0 && p.x - r * reach[0] <= 1 && p.y + r * reach[1] >= 0 &&
                   p.y - r * reach[1] <= 1 && p.z + r * reach[2] >= 0 && p.z - r * reach[2] <= 1;
        };
        for (std::size_t i = 0; i < casters.size();) {
            if (!inside(i)) {
                ++i;
                continue;
            }
            std::size_t j = i;
            batch_.clear();
            while (j < casters.size() && casters[j].mesh == casters[i].mesh &&
                   casters[j].submesh == casters[i].submesh && casters[j].material == casters[i].material) {
                if (inside(j)) batch_.push_back(*casters[j].model);
                ++j;
            }
            device_->DrawShadowCaster(*casters[i].mesh, casters[i].submesh, *casters[i].material, batch_);
            ++stats_.shadowDrawCalls;
            i = j;
        }
        view.shadowCascadeCount = c + 1;
    }
    device_->EndShadows();
}

void Renderer::RenderCamera(const Camera& camera) {
    ViewData view = MakeView(camera);
    std::vector<Item> opaque, transparent;
    CollectItems(camera, opaque, transparent);
    DrawShadows(camera, view, opaque);
    device_->BeginView(view);
    DrawItems(opaque);
    DrawItems(transparent);
    ++stats_.cameras;
}

void Renderer::Render() {
    stats_ = {};
    frameBegun_ = false;
    if (device_->IsNull()) return;
    device_->BeginFrame(Screen::width, Screen::height);
    frameBegun_ = true;
    for (Camera* camera : Camera::allCameras())
        RenderCamera(*camera);
}

void Renderer::InterfacePass() {
    if (!frameBegun_ || interfaceList_->empty()) return;
    device_->DrawInterface(*interfaceList_, Screen::width, Screen::height);
}

void Renderer::CaptureScreenshot(std::filesystem::path path) {
    pendingShots_.push_back(std::move(path));
}

void Renderer::KeepLastFrame(std::filesystem::path path) {
    lastFramePath_ = std::move(path);
}

void Renderer::EndOfFrame() {
    if (pendingShots_.empty() && !lastFramePath_) return;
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
        lastWidth_ = width;
        lastHeight_ = height;
        lastFrame_ = std::move(rgba);
    }
}

bool Renderer::SaveLastFrame() {
    if (!lastFramePath_) return false;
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
    const auto png = PngCodec::Encode(rgba.data() + rowBytes * (height - 1), width, height, -rowBytes);
    if (png.empty()) return false;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (!file.good()) {
        Log::Error("screenshot: cannot write " + path.string());
        return false;
    }
    Log::Info("screenshot written to " + path.string());
    return true;
}

}  // namespace eng
