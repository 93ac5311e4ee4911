// PixelPainter: coverage from signed distances, source-over blending, and shape distance helpers.
#include "content/textures/PixelPainter.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Texture2D.h"

namespace content {

using eng::Color;
using eng::Vector2;

// Draws into a row-major float colour buffer and copies it to a texture at the end. A shape is a
// function giving a signed distance; Fill samples it at each pixel centre, turns the distance into
// coverage and hands that to Blend, and Stroke is a Fill of a reshaped distance. Blending goes
// over what is already there, so the order of calls is the order of layers. Sizes below 1 become
// 1, and pixels_ is sized from the corrected members, so width_ and height_ must stay declared
// before it.
PixelPainter::PixelPainter(int width, int height, const Color& fill)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill) {}

Color PixelPainter::Get(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
    return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

void PixelPainter::Set(int x, int y, const Color& color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<std::size_t>(y) * width_ + x] = color;
}

void PixelPainter::Blend(int x, int y, const Color& color, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const float a = std::clamp(coverage, 0.0f, 1.0f) * color.a;
    if (a <= 0.0f) return;
    Color& dst = pixels_[static_cast<std::size_t>(y) * width_ + x];
    // Colours are stored without alpha multiplied in, so the mix is divided by the new alpha.
    // Opaque red at coverage 0.5 over a clear pixel gives alpha 0.5 and still full red, not a
    // darkened one.
    const float outA = a + dst.a * (1.0f - a);
    if (outA <= 0.0f) return;
    auto mix = [&](float s, float d) { return (s * a + d * dst.a * (1.0f - a)) / outA; };
    dst = Color(mix(color.r, dst.r), mix(color.g, dst.g), mix(color.b, dst.b), outA);
}

void PixelPainter::Shade(const std::function<Color(float u, float v)>& shade) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            Set(x, y,
                shade((static_cast<float>(x) + 0.5f) / width_, (static_cast<float>(y) + 0.5f) / height_));
}

void PixelPainter::Fill(const Distance& shape, const Color& color, float feather) {
    // The floor keeps a zero feather from dividing by zero.
    const float soft = std::max(feather, 0.01f);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const float d = shape(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            // Coverage falls from 1 to 0 over `feather` pixels centred on the edge: with feather
            // 1, distance -0.5 gives 1, 0 gives 0.5 and 0.5 gives 0.
            Blend(x, y, color, 0.5f - d / soft);
        }
}

void PixelPainter::Stroke(const Distance& shape, const Color& color, float width) {
    const float half = width * 0.5f;
    // fabs turns the edge into the middle of a band, half the width on each side: at width 4, a
    // point 3 pixels off the edge gets distance 1.
    Fill([&](float x, float y) { return std::fabs(shape(x, y)) - half; }, color);
}

std::shared_ptr<eng::Texture2D> PixelPainter::ToTexture(const std::string& name, bool mipChain) const {
    auto texture = std::make_shared<eng::Texture2D>(width_, height_, mipChain);
    texture->name = name;
    auto& out = texture->pixels32();
    for (std::size_t i = 0; i < pixels_.size(); ++i)
        out[i] = eng::Color32(pixels_[i]);
    texture->Apply();
    return texture;
}

Distance PixelPainter::Circle(float cx, float cy, float radius) {
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) - radius; };
}

Distance PixelPainter::Segment(float x0, float y0, float x1, float y1, float halfWidth) {
    return [=](float x, float y) {
        const float dx = x1 - x0, dy = y1 - y0;
        const float len2 = dx * dx + dy * dy;
        // Clamping the projection to the segment's ends gives round caps. A segment of zero length
        // takes t = 0 and becomes a disc.
        const float t = len2 > 0 ? std::clamp(((x - x0) * dx + (y - y0) * dy) / len2, 0.0f, 1.0f) : 0.0f;
        return std::hypot(x - (x0 + t * dx), y - (y0 + t * dy)) - halfWidth;
    };
}

Distance PixelPainter::RoundRect(float x, float y, float w, float h, float radius) {
    const float cx = x + w * 0.5f, cy = y + h * 0.5f;
    // Half sizes of the inner box that the radius is added back to. For RoundRect(2, 2, 252, 124,
    // 14) hx is 112, so at (2, 64) qx is 126 - 112 = 14 and the result is 14 - 14 = 0, on the
    // edge.
    const float hx = w * 0.5f - radius, hy = h * 0.5f - radius;
    return [=](float px, float py) {
        const float qx = std::fabs(px - cx) - hx, qy = std::fabs(py - cy) - hy;
        const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
        return outside + std::min(std::max(qx, qy), 0.0f) - radius;
    };
}

Distance PixelPainter::Polygon(std::vector<Vector2> points) {
    return [pts = std::move(points)](float x, float y) {
        // Too few points give a huge distance, so Fill and Stroke draw nothing.
        if (pts.size() < 3) return 1e9f;
        float best = 1e18f;
        bool inside = false;
        for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const Vector2 a = pts[j], b = pts[i];
            const float ex = b.x - a.x, ey = b.y - a.y;
            const float len2 = ex * ex + ey * ey;
            const float t =
                len2 > 0 ? std::clamp(((x - a.x) * ex + (y - a.y) * ey) / len2, 0.0f, 1.0f) : 0.0f;
            const float dx = x - (a.x + t * ex), dy = y - (a.y + t * ey);
            best = std::min(best, dx * dx + dy * dy);
            // Each edge crossed by a ray toward +x flips `inside`, which is why winding does not
            // matter. The unequal comparison also rules out level edges, so b.y - a.y is never
            // zero here.
            if ((a.y > y) != (b.y > y) && x < a.x + (y - a.y) / (b.y - a.y) * ex) inside = !inside;
        }
        const float d = std::sqrt(best);
        return inside ? -d : d;
    };
}

std::vector<Vector2> PixelPainter::StarPoints(float cx, float cy, float outer, float inner, int points,
                                              float turnDegrees) {
    std::vector<Vector2> out;
    const float step = 3.14159265f / static_cast<float>(points);
    for (int i = 0; i < points * 2; ++i) {
        // Tips and notches alternate every half turn / points, 36 degrees for five tips. Index 0
        // is a tip, so turnDegrees is the direction of the first one.
        const float angle = turnDegrees * 3.14159265f / 180.0f + step * static_cast<float>(i);
        const float r = (i % 2 == 0) ? outer : inner;
        out.push_back(Vector2(cx + std::cos(angle) * r, cy + std::sin(angle) * r));
    }
    return out;
}

}  // namespace content
