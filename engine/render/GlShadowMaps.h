// GlShadowMaps: the GL side of the sun's cascaded shadow maps: one depth layer per cascade in a
// texture array, the framebuffer that draws into it and the casters' depth programs (a bare one for
// solid casters, one that cuts out a picture's shape).
// Needs a current GL context for every call.
#pragma once

#include <epoxy/gl.h>

#include <memory>
#include <string>

#include "engine/math/Matrix4x4.h"

namespace eng {

class GlShadowMaps {
  public:
    static constexpr int kSize = 1024;  // texels per side of each cascade's map
    static constexpr int kLayers = 4;

    // Nullptr (and a reason) when the driver cannot draw into a depth texture array.
    static std::unique_ptr<GlShadowMaps> Create(std::shared_ptr<const bool> contextAlive, std::string& error);
    ~GlShadowMaps();

    // Draws the casters of `layer` from now on, with the solid casters' program in use and the light
    // matrix set in both programs.
    void Begin(int layer, const Matrix4x4& worldToShadow);
    // Puts the program for the next casters in use: the cut-out one (its picture bound on unit 0,
    // `cutoff` the alpha below which nothing is stored) when `cutoff` > 0, else the bare one. With
    // `bareForSolid` false every caster goes through the cut-out program.
    void UseCasterProgram(float cutoff, bool bareForSolid);
    // Back to the framebuffer that was bound before the first Begin.
    void End();
    // The maps on texture `unit` for comparison lookups: filtered (soft) or nearest (hard).
    void Bind(int unit, bool soft) const;

  private:
    GlShadowMaps() = default;
    std::shared_ptr<const bool> alive_;
    GLuint texture_ = 0, framebuffer_ = 0;
    GLuint solidProgram_ = 0, cutoutProgram_ = 0, current_ = 0;
    GLint uSolidWorldToShadow_ = -1, uWorldToShadow_ = -1, uCutoff_ = -1, uTiling_ = -1, uMainTex_ = -1;
    GLint previousFramebuffer_ = 0;
    GLint previousViewport_[4] = {};
    bool drawing_ = false;
};

}  // namespace eng
