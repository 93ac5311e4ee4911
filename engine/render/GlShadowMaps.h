// GlShadowMaps: the GL side of the sun's cascaded shadow maps: one depth layer per cascade in a
// texture array (or two arrays, two sets of maps, each with a fence that tells when its pixels are
// done), the framebuffer that draws into them and the casters' depth programs (a bare one for solid
// casters, one that cuts out a picture's shape).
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
    static constexpr int kMaxSets = 2;

    // `sets` (1 or 2) sets of maps. Nullptr (and a reason) when the driver cannot draw into a depth
    // texture array.
    static std::unique_ptr<GlShadowMaps> Create(std::shared_ptr<const bool> contextAlive, int sets,
                                                std::string& error);
    ~GlShadowMaps();

    int sets() const { return sets_; }
    // The set Begin draws into from now on (0 at first).
    void DrawInto(int set);
    // Draws the casters of `layer` from now on, with the solid casters' program in use and the light
    // matrix set in both programs.
    void Begin(int layer, const Matrix4x4& worldToShadow);
    // Puts the program for the next casters in use: the cut-out one (its picture bound on unit 0,
    // `cutoff` the alpha below which nothing is stored) when `cutoff` > 0, else the bare one. With
    // `bareForSolid` false every caster goes through the cut-out program.
    void UseCasterProgram(float cutoff, bool bareForSolid);
    // Back to the framebuffer that was bound before the first Begin; with two sets, a fence
    // after what was written into the set.
    void End();
    // True when nothing written into `set` is still being drawn (never waits).
    bool Done(int set);
    // The maps of `set` on texture `unit` for comparison lookups: filtered (soft) or nearest (hard).
    void Bind(int unit, bool soft, int set) const;

  private:
    GlShadowMaps() = default;
    std::shared_ptr<const bool> alive_;
    int sets_ = 1, into_ = 0;
    GLuint textures_[kMaxSets] = {};
    GLsync written_[kMaxSets] = {};  // after the last pixels written into each set
    GLuint framebuffer_ = 0;
    GLuint solidProgram_ = 0, cutoutProgram_ = 0, current_ = 0;
    GLint uSolidWorldToShadow_ = -1, uWorldToShadow_ = -1, uCutoff_ = -1, uTiling_ = -1, uMainTex_ = -1;
    GLint previousFramebuffer_ = 0;
    GLint previousViewport_[4] = {};
    bool drawing_ = false;
    bool wrote_ = false;  // into the set drawn into, since the last End
};

}  // namespace eng
