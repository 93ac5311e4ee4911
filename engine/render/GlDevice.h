// GlDevice: the OpenGL 3.3 core render device (functions through libepoxy). Needs a current GL
// context when created and for every call; SdlPlatform provides one.
#pragma once

#include <memory>
#include <string>

#include "engine/render/RenderDevice.h"

namespace eng {

class GlDevice : public RenderDevice {
  public:
    // `contextAlive` turns false when the platform destroys the GL context; from then on neither the
    // device nor the GPU copies of meshes and textures touch GL (objects may outlive the window).
    // Returns nullptr (and a reason) when the context is missing or older than 3.3.
    static std::unique_ptr<GlDevice> Create(std::shared_ptr<const bool> contextAlive, std::string& error);
    ~GlDevice() override;

    const char* name() const override { return "gl"; }
    bool IsSoftwareRasterizer() const override;
    void BeginFrame(int width, int height) override;
    void BeginView(const ViewData& view) override;
    void DrawMesh(const Mesh& mesh, int submesh, const Material& material,
                  std::span<const Matrix4x4> models) override;
    void DrawInterface(const DrawList2D& list, int width, int height) override;
    bool ReadPixels(int& width, int& height, std::vector<std::uint8_t>& rgba) override;
    bool KeepFrame() override;
    bool ReadKeptFrame(int& width, int& height, std::vector<std::uint8_t>& rgba) override;
    int ShadowMapSize() const override;
    void UsePointLights(std::uint32_t mask) override;
    void UseShadowCascade(int cascade) override;
    bool BeginShadowCascade(int cascade, const Matrix4x4& worldToShadow) override;
    int ShadowMapSets() const override;
    void DrawShadowMapsInto(int set) override;
    bool ShadowMapSetDone(int set) override;
    void DrawShadowCaster(const Mesh& mesh, int submesh, const Material& material,
                          std::span<const Matrix4x4> models) override;
    void EndShadows() override;
    std::size_t TextureMemory(bool mipmappedOnly = false) const override;

  private:
    // Water surfaces with their own program (GlWater), in the transparent pass.
    void DrawWater(const Mesh& mesh, int submesh, const Material& material,
                   std::span<const Matrix4x4> models);

    struct State;
    explicit GlDevice(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace eng
