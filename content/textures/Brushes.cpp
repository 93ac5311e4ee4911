// Brush shapes drawn as coverage masks; the paint colour comes from the palette at stamp time.
#include "content/textures/Brushes.h"

#include <cmath>

#include "content/textures/PixelPainter.h"
#include "engine/render/Texture2D.h"

namespace content {
namespace {

using eng::Color;
using eng::Vector2;

// Centre of the picture in pixels, 32, which is also the largest radius that fits.
constexpr float kC = kBrushSize * 0.5f;

// Every brush leaves through here, so they share one path prefix.
std::shared_ptr<eng::Texture2D> Finish(PixelPainter& painter, const char* name) {
    return painter.ToTexture(std::string("Textures/Brushes/") + name, false);
}

std::shared_ptr<eng::Texture2D> SoftRound() {
    PixelPainter p(kBrushSize, kBrushSize);
    p.Shade([](float u, float v) {
        // Scaled to be 0 in the centre and 1 at the middle of each edge; the corners reach about
        // 1.41.
        const float d = std::hypot(u - 0.5f, v - 0.5f) * 2.0f;
        // Falls off smoothly, from 1 through 0.5625 at half radius to 0 at the rim. The cut at 1
        // is needed because the square would rise again outside: d = 1.4 would give 0.92.
        const float a = d >= 1.0f ? 0.0f : std::pow(1.0f - d * d, 2.0f);
        return Color(1, 1, 1, a);
    });
    return Finish(p, "SoftRound");
}

std::shared_ptr<eng::Texture2D> HardRound() {
    // The empty part is white too, only with zero alpha, so edge pixels blend in alpha without
    // darkening.
    PixelPainter p(kBrushSize, kBrushSize, Color(1, 1, 1, 0));
    p.Fill(PixelPainter::Circle(kC, kC, kC - 3), Color::white());
    return Finish(p, "HardRound");
}

std::shared_ptr<eng::Texture2D> Star() {
    PixelPainter p(kBrushSize, kBrushSize, Color(1, 1, 1, 0));
    p.Fill(PixelPainter::Polygon(PixelPainter::StarPoints(kC, kC, kC - 2, kC * 0.42f, 5)), Color::white());
    return Finish(p, "Star");
}

std::shared_ptr<eng::Texture2D> Leaf() {
    PixelPainter p(kBrushSize, kBrushSize, Color(1, 1, 1, 0));
    // Two circle arcs meeting in points: a lens tilted along the diagonal.
    const float r = kC * 1.05f, off = kC * 0.62f;
    // The two centres lie about 14 pixels either side of the middle in x and y, near (18, 46) and
    // (46, 18), so the lens runs along the other diagonal.
    const float ax = kC - off * 0.7071f, ay = kC + off * 0.7071f, bx = kC + off * 0.7071f,
                by = kC - off * 0.7071f;
    // The larger distance is below r only where both circles overlap, which leaves the lens.
    p.Fill([=](float x,
               float y) { return std::max(std::hypot(x - ax, y - ay), std::hypot(x - bx, y - by)) - r; },
           Color::white());
    return Finish(p, "Leaf");
}

std::shared_ptr<eng::Texture2D> Dots() {
    PixelPainter p(kBrushSize, kBrushSize, Color(1, 1, 1, 0));
    // Centres in pixels, paired by index with the radii below; the loop count has to match both
    // lists.
    const Vector2 spots[] = {{20, 22}, {42, 18}, {32, 40}, {14, 46}, {50, 44}, {30, 10}, {52, 30}};
    const float radii[] = {7, 5, 8, 4, 5, 3, 3};
    for (int i = 0; i < 7; ++i)
        p.Fill(PixelPainter::Circle(spots[i].x, spots[i].y, radii[i]), Color::white());
    return Finish(p, "Dots");
}

std::shared_ptr<eng::Texture2D> Stripes() {
    PixelPainter p(kBrushSize, kBrushSize);
    p.Shade([](float u, float v) {
        const float round = std::hypot(u - 0.5f, v - 0.5f) < 0.47f ? 1.0f : 0.0f;
        // One band for every 0.25 of u + v, which makes diagonal stripes. The threshold below
        // turns the wave into hard edges, with stripe and gap equally wide.
        const float band = 0.5f + 0.5f * std::cos((u + v) * 3.14159265f * 8.0f);
        return Color(1, 1, 1, round * (band > 0.5f ? 1.0f : 0.0f));
    });
    return Finish(p, "Stripes");
}

}  // namespace

std::vector<std::shared_ptr<eng::Texture2D>> MakeBrushes() {
    return {SoftRound(), HardRound(), Star(), Leaf(), Dots(), Stripes()};
}

}  // namespace content
