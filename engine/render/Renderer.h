// Renderer: the frame's drawing step. Render() (frame step 6) draws every enabled camera in depth
// order: opaque batches first, then transparent objects back to front. InterfacePass() (step 7, after
// the interface systems, so register the Renderer after them) draws the interface draw list over it.
// Components deriving from RenderSource add their own draws per camera. EndOfFrame() (step 8) takes
// screenshots. With a null device every step is skipped.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/System.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/RenderDevice.h"

namespace eng {

class Camera;
class Impostor;
class ImpostorCache;
class MeshRenderer;

struct RenderStats {
    int cameras = 0;
    int objects = 0;          // renderers drawn (summed over cameras)
    int drawCalls = 0;        // DrawMesh calls
    int shadowDrawCalls = 0;  // DrawShadowCaster calls, over every cascade
    // Geometry handed to the device: triangles and mesh vertices times instances, for the views and
    // for the shadow maps; and the renderers left out because they are outside the view or too small
    // on screen to show.
    long long triangles = 0, vertices = 0;
    long long shadowTriangles = 0, shadowVertices = 0;
    // The view triangles by what they belong to: the ground, meshes drawn whole, and meshes drawn as
    // their coarse copy of each level (MeshLod, 0 the coarsest).
    static constexpr int kFarLevels = 3;
    long long groundTriangles = 0, wholeTriangles = 0;
    long long farTriangles[kFarLevels] = {};
    long long impostorTriangles = 0;  // objects drawn as pictures of themselves (Impostor)
    int impostors = 0;
    int impostorsWaiting = 0;  // objects kept as meshes until their picture's view is drawn
    int culled = 0;
    int shadowCascadesReused = 0;  // cascades whose map was kept from an earlier frame
    // Views that read a set of maps drawn into in their own frame, or not known to be drawn yet: the
    // device may wait for those maps' pixels before the view's.
    int shadowViewsOnUndoneMaps = 0;
};

class Renderer : public System {
  public:
    explicit Renderer(std::unique_ptr<RenderDevice> device);
    ~Renderer() override;

    RenderDevice& device() { return *device_; }
    const RenderStats& stats() const { return stats_; }

    // The list the interfaces fill each frame. The Renderer draws it in InterfacePass and never clears
    // it: whoever fills it clears it at the start of its pass. SetInterfaceDrawList points the Renderer
    // at a list owned elsewhere (nullptr goes back to its own).
    DrawList2D& interfaceDrawList() { return *interfaceList_; }
    void SetInterfaceDrawList(DrawList2D* list) { interfaceList_ = list ? list : &ownList_; }

    // Saves this frame as a PNG at its end (step 8), after the interface. False (logged) when the
    // device cannot read back (headless).
    void CaptureScreenshot(std::filesystem::path path);
    // Keeps every frame so the last one can be written at exit (--screenshot): on the device where it
    // can (read back once, in SaveLastFrame), otherwise read back every frame. Nullopt stops keeping.
    void KeepLastFrame(std::optional<std::filesystem::path> path);
    // Writes the kept last frame; false (logged) when none was drawn or the file cannot be written.
    bool SaveLastFrame();

    void Render() override;
    void InterfacePass() override;
    // A new scene's casters are none of the old one's: no shadow map drawn before it is kept.
    void AfterSceneLoad() override;
    void EndOfFrame() override;

    // Draws one camera's view (Render() calls it for each camera).
    void RenderCamera(const Camera& camera);

    struct Item;

  private:
    // Fills the camera's lists; returns the renderers it left out of the view (opaque ones stay in the
    // list as shadow casters only).
    int CollectItems(const Camera& camera, std::vector<Item>& opaque, std::vector<Item>& transparent) const;
    void DrawItems(std::vector<Item>& items, const ViewData& view);
    // Swaps the view's items of objects small on screen for their pictures (Impostor).
    void UseImpostors(const Camera& camera, const ViewData& view, std::vector<Item>& opaque);
    // Reorders the opaque list, already grouped into batches, for the depth test to spare pixels.
    void OrderNearFirst(std::vector<Item>& opaque);
    // The sun's cascaded shadow maps of this view, from the camera's opaque items.
    void DrawShadows(const Camera& camera, ViewData& view, const std::vector<Item>& casters);
    void ForgetShadowMaps();
    // A kept map still serves cascade `cascade` of the view: drawn under the same sun (within about
    // a degree), it holds the cascade's slice a few texels inside its sides.
    struct KeptCascade;
    static bool Holds(const KeptCascade& held, int cascade, const ShadowCameraShape& shape,
                      const ViewData& view, int mapSize);
    // Every one of the view's `count` cascades has a map in `set` that still holds its slice.
    bool SetHolds(int set, int count, const ShadowCameraShape& shape, const ViewData& view,
                  int mapSize) const;
    bool WriteFrame(const std::filesystem::path& path, int width, int height,
                    const std::vector<std::uint8_t>& rgba);

    std::unique_ptr<RenderDevice> device_;
    DrawList2D ownList_;
    DrawList2D* interfaceList_ = &ownList_;
    RenderStats stats_;
    bool frameBegun_ = false;
    std::vector<std::filesystem::path> pendingShots_;
    std::optional<std::filesystem::path> lastFramePath_;
    int lastWidth_ = 0, lastHeight_ = 0;
    std::vector<std::uint8_t> lastFrame_;
    bool frameKeptOnDevice_ = false;  // the last frame waits on the device (RenderDevice::KeepFrame)
    std::unique_ptr<ImpostorCache> impostors_;
    struct PictureUse {
        Impostor* impostor = nullptr;
        bool placed = false;  // the object's quad has taken one of its items' places
    };
    std::unordered_map<const MeshRenderer*, PictureUse> pictureUse_;  // this view's, reused
    std::vector<Matrix4x4> pictureModels_;  // this view's pictures' places (nearer the eye), reused
    std::vector<Impostor*> drawnPictures_;  // pictures with views drawn in this view
    std::vector<Matrix4x4> batch_;          // reused between frames: no allocation per frame once warm
    std::uint32_t pointLightsGiven_ = 0;    // the view's point lights the device holds for the next draw
    int shadowCascadeGiven_ = -1;           // and the shadow cascade (RenderDevice::UseShadowCascade)
    std::vector<Item> ordered_;
    std::vector<std::pair<std::size_t, std::size_t>> batchRanges_;
    std::vector<std::pair<Vector3, float>> spheres_;  // the shadow casters' world bounding spheres
    std::vector<char> inside_;                        // per caster: inside the cascade being drawn
    struct KeptCascade {
        bool valid = false;
        std::uint64_t hash = 0;   // of the light view and the casters the layer was last drawn with
        ShadowCascade drawnWith;  // the light view the layer was drawn with
        Vector3 sunDirection;
    };
    // Frames drawn with shadows; paces the far cascades' redraws.
    std::uint64_t shadowFrame_ = 0;
    // What each set of maps on the device holds (one set, or two: RenderDevice::ShadowMapSets), and
    // the set drawn into last.
    static constexpr int kShadowSets = 2;
    KeptCascade setCascades_[kShadowSets][kMaxShadowCascades];
    int lastDrawnSet_ = 0;
};

}  // namespace eng
