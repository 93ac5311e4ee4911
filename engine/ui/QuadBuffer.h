// QuadBuffer: the quads an interface drew in a pass, kept until they are handed to the frame's
// DrawList2D (the immediate-mode interface sorts them by GUI::depth first).
#pragma once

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
    std::shared_ptr<Texture2D> texture;
    Rect clip;  // width < 0: none
    int depth = 0;
};

class QuadBuffer {
  public:
    void Add(InterfaceQuad quad) { quads_.push_back(std::move(quad)); }
    void Clear() { quads_.clear(); }
    const std::vector<InterfaceQuad>& quads() const { return quads_; }
    // Appends every quad to `list`; with byDepth, higher depths first (lower depths end on top),
    // drawing order kept among equal depths.
    void EmitTo(DrawList2D& list, bool byDepth);

  private:
    std::vector<InterfaceQuad> quads_;
};

}  // namespace eng
