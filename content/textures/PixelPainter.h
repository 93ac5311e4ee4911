// PixelPainter: anti-aliased drawing into an RGBA float picture (row 0 at the bottom, like Texture2D)
// from signed distance functions, so icons, brushes and patterns share one edge quality.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

namespace eng {
class Texture2D;
}

namespace content {

// Signed distance in pixels from a pixel centre to a shape's edge: negative inside.
using Distance = std::function<float(float x, float y)>;

class PixelPainter {
  public:
    PixelPainter(int width, int height, const eng::Color& fill = eng::Color::clear());

    int width() const { return width_; }
    int height() const { return height_; }

    eng::Color Get(int x, int y) const;
    void Set(int x, int y, const eng::Color& color);
    // Source-over blend of `color` at `coverage` (0..1) times the colour's own alpha.
    void Blend(int x, int y, const eng::Color& color, float coverage);
    // Every pixel gets shade(u, v) with u, v the pixel centre in 0..1.
    void Shade(const std::function<eng::Color(float u, float v)>& shade);

    // Fills a shape with a one-pixel soft edge (or `feather` pixels for soft brushes).
    void Fill(const Distance& shape, const eng::Color& color, float feather = 1.0f);
    // Strokes a shape's outline with a line `width` pixels wide.
    void Stroke(const Distance& shape, const eng::Color& color, float width);

    std::shared_ptr<eng::Texture2D> ToTexture(const std::string& name, bool mipChain = true) const;

    // Shape distances, in pixels.
    static Distance Circle(float cx, float cy, float radius);
    static Distance Segment(float x0, float y0, float x1, float y1, float halfWidth);
    static Distance RoundRect(float x, float y, float w, float h, float radius);
    // A closed polygon (any winding).
    static Distance Polygon(std::vector<eng::Vector2> points);
    // Regular star with `points` tips.
    static std::vector<eng::Vector2> StarPoints(float cx, float cy, float outer, float inner, int points,
                                                float turnDegrees = 90.0f);

  private:
    int width_;
    int height_;
    std::vector<eng::Color> pixels_;
};

}  // namespace content
