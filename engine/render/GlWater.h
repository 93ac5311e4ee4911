// GlWater: the GL side of water surfaces (ShaderKind::Water): their own program, which reflects the
// sky by the viewing angle, fades to nothing along the shore by the water's depth, ripples with time
// and shows the surface from below as seen from under water. Needs a current GL context for every call.
#pragma once

#include <epoxy/gl.h>

#include <memory>
#include <string>

namespace eng {

class Material;
struct ViewData;

class GlWater {
  public:
    static constexpr int kDepthUnit = 0;  // the texture unit the material's depth map is bound to

    // Nullptr (and a reason) when the program does not link.
    static std::unique_ptr<GlWater> Create(std::shared_ptr<const bool> contextAlive, std::string& error);
    ~GlWater();

    // Puts the program in use with the view's camera, sun, ambient, sky and fog, the material's
    // inputs and the time the ripples move by. The caller binds the depth map (or a white texture:
    // deep everywhere) to kDepthUnit and draws with the scene's vertex layout.
    void Use(const ViewData& view, const Material& material, float time) const;

  private:
    GlWater() = default;
    std::shared_ptr<const bool> alive_;
    GLuint program_ = 0;
    struct {
        GLint view, projection, cameraPosition, time, color, sky, zenith, depthMap, depthST, depthRange,
            hasDepth, sunDirection, sunColor, ambient, fogMode, fogColor, fog;
    } u_{};
};

}  // namespace eng
