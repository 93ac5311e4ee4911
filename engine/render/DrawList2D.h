// DrawList2D: what the interfaces (engine/ui) hand the renderer each frame: textured, tinted triangles
// in interface coordinates (pixels, origin top-left, y down), drawn in order over the 3D scene.
// The null device ignores it; tests read it to check what an interface pass drew.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace eng {

class Texture2D;

struct Vertex2D {
    Vector2 position;  // interface pixels, after the interface matrix
    Vector2 uv;
    Color color;  // multiplies the texture sample (tint x style colour)
};

struct DrawCommand2D {
    std::shared_ptr<Texture2D> texture;  // nullptr draws the plain colour
    Rect clip;                           // interface pixels; width < 0 means no clip
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

class DrawList2D {
  public:
    // Adds a quad from four corners (top-left, top-right, bottom-right, bottom-left).
    void AddQuad(const Vector2 corners[4], const Rect& uv, const Color& color,
                 std::shared_ptr<Texture2D> texture, const Rect& clip);
    void Clear();

    const std::vector<Vertex2D>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    const std::vector<DrawCommand2D>& commands() const { return commands_; }
    bool empty() const { return commands_.empty(); }

  private:
    std::vector<Vertex2D> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<DrawCommand2D> commands_;
};

}  // namespace eng
