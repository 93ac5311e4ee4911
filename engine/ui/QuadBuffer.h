// QuadBuffer: the quads an interface drew in a pass, kept until they are handed to the frame's
// DrawList2D (the immediate-mode interface sorts them by GUI::depth first).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace eng {

class DrawList2D;
class Texture2D;

struct InterfaceQuad {
    Vector2 corners[4];  // top-left, top-right, bottom-right, bottom-left, interface pixels
    Rect uv;
    Color color;
    const Texture2D* texture = nullptr;  // kept alive by the buffer holding the quad
    Rect clip;                           // width < 0: none
    int depth = 0;
    std::uint32_t textureSlot = 0;  // where that buffer keeps it
};

class QuadBuffer {
  public:
    QuadBuffer() : textures_(1) {}
    // The buffer keeps `texture` (none for a plain colour) until Clear: a pass's quads share a few
    // textures, so each is counted once per pass rather than once per quad.
    void Add(InterfaceQuad quad, const std::shared_ptr<Texture2D>& texture);
    void Clear();
    const std::vector<InterfaceQuad>& quads() const { return quads_; }
    // Appends every quad to `list`; with byDepth, higher depths first (lower depths end on top),
    // drawing order kept among equal depths.
    void EmitTo(DrawList2D& list, bool byDepth);

  private:
    std::uint32_t SlotOf(const std::shared_ptr<Texture2D>& texture);

    std::vector<InterfaceQuad> quads_;
    std::vector<std::shared_ptr<Texture2D>> textures_;  // slot 0: none
    std::uint32_t lastSlot_ = 0;
    // Scratch kept between passes: the depths drawn at, the drawing order by depth.
    std::vector<int> depths_;
    std::vector<std::uint32_t> order_;
};

}  // namespace eng
