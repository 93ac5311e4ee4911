// RenderDevice: the drawing back end the Renderer talks to, one call per view, batch and interface
// list. GlDevice draws with OpenGL 3.3 core; NullDevice (headless) draws nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ShadowCascades.h"

namespace eng {

class DrawList2D;
class Material;
class Mesh;

// The devices light with the ambient colour, one directional light and a few point lights (chosen
// per view by ChoosePointLights).
inline constexpr int kMaxPointLights = 8;

struct PointLightData {
    Vector3 position;
    Color color;  // colour x intensity
    float range = 10;
};

struct ViewData {
    Matrix4x4 view = Matrix4x4::identity();  // world to GL eye space
    Matrix4x4 projection = Matrix4x4::identity();
    Vector3 cameraPosition;
    int x = 0, y = 0, width = 1, height = 1;  // viewport in pixels, origin bottom-left
    CameraClearFlags clear = CameraClearFlags::SolidColor;
    Color clearColor = Color::black();

    Color ambient = Color::black();
    bool hasSun = false;
    Vector3 sunDirection{0, -1, 0};  // the way the light travels
    Color sunColor = Color::black();
    LightShadows sunShadows = LightShadows::None;
    // Sun shadow maps for this view (none when the count is 0); cascades are chosen by camera depth.
    int shadowCascadeCount = 0;
    ShadowCascade shadowCascades[kMaxShadowCascades];
    int shadowMapSet = 0;  // the set of maps the view reads (RenderDevice::ShadowMapSets)
    Vector3 cameraForward{0, 0, 1};
    int pointLightCount = 0;
    PointLightData pointLights[kMaxPointLights];

    bool fog = false;
    FogMode fogMode = FogMode::ExponentialSquared;
    Color fogColor = Color::black();
    float fogDensity = 0, fogStart = 0, fogEnd = 1;
};

class RenderDevice {
  public:
    virtual ~RenderDevice() = default;

    virtual const char* name() const = 0;
    // A null device draws nothing; the Renderer then skips its work.
    virtual bool IsNull() const { return false; }
    // Pixels are drawn on the CPU (llvmpipe, softpipe).
    virtual bool IsSoftwareRasterizer() const { return false; }

    // Frame size in pixels; called first in every rendered frame.
    virtual void BeginFrame(int width, int height) = 0;
    // Sets the viewport, clears as asked and holds lights and fog for the draws that follow.
    virtual void BeginView(const ViewData& view) = 0;
    // One draw of `submesh` per model matrix (instanced where the device can).
    virtual void DrawMesh(const Mesh& mesh, int submesh, const Material& material,
                          std::span<const Matrix4x4> models) = 0;
    // The view's point lights that can reach the draws that follow (bit i: ViewData::pointLights[i]);
    // all of them from BeginView on. A device may leave the others out of those draws' lighting: they
    // add nothing there.
    virtual void UsePointLights(std::uint32_t /*mask*/) {}
    // The shadow cascade every pixel of the draws that follow lies in (0..ViewData::shadowCascadeCount
    // - 1), kShadowsBeyond when all of them lie beyond the last cascade's far depth, or
    // kShadowsPerPixel (from BeginView on) when a pixel's depth picks it.
    static constexpr int kShadowsPerPixel = -1;
    static constexpr int kShadowsBeyond = kMaxShadowCascades;
    virtual void UseShadowCascade(int /*cascade*/) {}
    // Sun shadow maps, drawn before the view that reads them. ShadowMapSize is 0 on a device without
    // them. BeginShadowCascade starts the depth map of one cascade (false: skip it), the casters go in
    // with DrawShadowCaster, and EndShadows goes back to the frame.
    virtual int ShadowMapSize() const { return 0; }
    virtual bool BeginShadowCascade(int /*cascade*/, const Matrix4x4& /*worldToShadow*/) { return false; }
    virtual void DrawShadowCaster(const Mesh& /*mesh*/, int /*submesh*/, const Material& /*material*/,
                                  std::span<const Matrix4x4> /*models*/) {}
    virtual void EndShadows() {}
    // A device may keep two sets of the maps, so that a frame can draw into one while its view reads
    // the other (ViewData::shadowMapSet). DrawShadowMapsInto picks the set the next BeginShadowCascade
    // draws into (set 0 until then); ShadowMapSetDone tells, without waiting, whether every pixel drawn
    // into a set is done.
    virtual int ShadowMapSets() const { return 1; }
    virtual void DrawShadowMapsInto(int /*set*/) {}
    virtual bool ShadowMapSetDone(int /*set*/) { return true; }
    // Bytes of GPU memory the uploaded textures take (mip levels included), or only the mipmapped
    // ones (those the texture limit shrinks); 0 on a null device.
    virtual std::size_t TextureMemory(bool /*mipmappedOnly*/ = false) const { return 0; }
    // The interface over everything, in interface pixels (origin top-left) of a width x height screen.
    virtual void DrawInterface(const DrawList2D& list, int width, int height) = 0;
    // The frame drawn so far as RGBA8, bottom row first; false when there is nothing to read.
    virtual bool ReadPixels(int& width, int& height, std::vector<std::uint8_t>& rgba) = 0;
    // Keeps a copy of the frame drawn so far on the device, without reading it back (a run that wants
    // only its last frame); false when the device cannot, and the caller reads every frame back.
    // ReadKeptFrame gives the last copy kept like ReadPixels; false when none was kept.
    virtual bool KeepFrame() { return false; }
    virtual bool ReadKeptFrame(int& /*width*/, int& /*height*/, std::vector<std::uint8_t>& /*rgba*/) {
        return false;
    }
};

}  // namespace eng
