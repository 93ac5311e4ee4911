// Turning interface rectangles and text into transformed, clipped quads.
#include "engine/ui/InterfacePainter.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Texture2D.h"
#include "engine/ui/Font.h"
#include "engine/ui/GlyphRun.h"
#include "engine/ui/QuadBuffer.h"
#include "engine/ui/TextLayout.h"

namespace eng {
namespace {

// Turns rectangles, nine-slices and text into quads: SlicedRect and DrawText split their work into
// FillRect calls, which transform the four corners and add one quad to the buffer. Matrix, clip,
// depth and solid font are state that applies to later calls, so they must be set before drawing.
// Culling happens in untransformed coordinates, while each quad carries the transformed clip box,
// cached until the matrix or clip changes.
Vector2 Apply(const Matrix4x4& m, float x, float y) {
    const Vector3 p = m.MultiplyPoint3x4(Vector3(x, y, 0));
    return {p.x, p.y};
}

}  // namespace

void InterfacePainter::SetMatrix(const Matrix4x4& m) {
    matrix_ = m;
    axisAligned_ = m(0, 1) == 0 && m(1, 0) == 0;
    // Length of the transformed x unit: a pure rotation gives 1, a scale of 2 gives 2. The y scale
    // plays no part.
    pixelScale_ = std::sqrt(m(0, 0) * m(0, 0) + m(1, 0) * m(1, 0));
    clipBoxKnown_ = false;
}

const Rect& InterfacePainter::ClipBox() {
    if (clipBoxKnown_) return clipBox_;
    clipBoxKnown_ = true;
    // A negative width marks "no clip" and is passed on untransformed; a width of zero is a real,
    // empty clip.
    if (clip_.width < 0) {
        clipBox_ = kNoClip;
        return clipBox_;
    }
    const Vector2 c[4] = {Apply(matrix_, clip_.x, clip_.y), Apply(matrix_, clip_.xMax(), clip_.y),
                          Apply(matrix_, clip_.xMax(), clip_.yMax()), Apply(matrix_, clip_.x, clip_.yMax())};
    // Under rotation the box is larger than the clip: a 100 by 100 clip turned 45 degrees gives a
    // box about 141 on each side.
    float x0 = c[0].x, y0 = c[0].y, x1 = c[0].x, y1 = c[0].y;
    for (const Vector2& p : c) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    clipBox_ = Rect::MinMaxRect(x0, y0, x1, y1);
    return clipBox_;
}

bool InterfacePainter::Culled(const Rect& r) const {
    // With rotation, quads are cut by the larger bounding box, so testing against the clip itself
    // would drop parts that box still shows.
    if (clip_.width < 0 || !axisAligned_) return false;
    return !r.Normalized().Overlaps(clip_) || r.width == 0 || r.height == 0;
}

void InterfacePainter::FillRect(const Rect& r, const Color& color, const std::shared_ptr<Texture2D>& texture,
                                const Rect& uv) {
    if (color.a <= 0 || Culled(r)) return;
    InterfaceQuad q;
    q.corners[0] = Apply(matrix_, r.x, r.y);
    q.corners[1] = Apply(matrix_, r.x + r.width, r.y);
    q.corners[2] = Apply(matrix_, r.x + r.width, r.y + r.height);
    q.corners[3] = Apply(matrix_, r.x, r.y + r.height);
    q.uv = uv;
    q.color = color;
    q.depth = depth_;
    q.clip = ClipBox();
    // The font's white spot replaces the caller's uv; until that font is loaded, the quad goes out
    // without a texture.
    if (!texture && solidFont_ && solidFont_->loaded()) {
        q.uv = solidFont_->solidUv();
        out_->Add(q, solidFont_->texture());
    } else {
        out_->Add(q, texture);
    }
}

void InterfacePainter::SlicedRect(const Rect& r, const Color& color,
                                  const std::shared_ptr<Texture2D>& texture, const RectOffset& border) {
    if (!texture || border.empty()) {
        FillRect(r, color, texture);
        return;
    }
    const float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
    // Borders shrink together when the rectangle is smaller than they are.
    const float sx = std::min(1.0f, r.width / static_cast<float>(std::max(1, border.horizontal())));
    // Borders of 10 and 10 in a height of 10 give 10 / 20 = 0.5, so each takes 5 and they meet
    // without crossing. The max avoids dividing by zero when this axis has no border.
    const float sy = std::min(1.0f, r.height / static_cast<float>(std::max(1, border.vertical())));
    const float xs[4] = {r.x, r.x + border.left * sx, r.xMax() - border.right * sx, r.xMax()};
    const float ys[4] = {r.y, r.y + border.top * sy, r.yMax() - border.bottom * sy, r.yMax()};
    // Texture v grows upward, interface y downward.
    const float us[4] = {0, border.left / tw, 1 - border.right / tw, 1};
    // A top border of 16 in a 64-pixel texture gives 0.75, so the top row samples v from 0.75 to
    // 1.
    const float vs[4] = {1, 1 - border.top / th, border.bottom / th, 0};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const Rect part = Rect::MinMaxRect(xs[col], ys[row], xs[col + 1], ys[row + 1]);
            // Sides without a border and a middle squeezed to nothing leave empty cells.
            if (part.width <= 0 || part.height <= 0) continue;
            const Rect uv = Rect::MinMaxRect(us[col], vs[row + 1], us[col + 1], vs[row]);
            FillRect(part, color, texture, uv);
        }
}

void InterfacePainter::DrawText(const Rect& r, std::string_view text, const TextSettings& s) {
    if (!s.font || !s.font->loaded() || text.empty() || s.color.a <= 0) return;
    // Laid out in pixels with the font of the scaled size, then mapped back through the transform.
    std::shared_ptr<Font> scaled;
    // k is layout pixels per unit. At scale 1.5 a 14-pixel font becomes the 21-pixel one and a
    // 200-wide rectangle is laid out as 300; a glyph at 30 is divided back to 20, which the matrix
    // puts at 30 again. If the scaled font isn't loaded, k stays 1 and the original font is
    // stretched.
    float k = 1;
    if (pixelScale_ > 0 && std::abs(pixelScale_ - 1) > 1e-3f) {
        scaled = Font::Get(static_cast<int>(std::lround(static_cast<float>(s.font->size()) * pixelScale_)),
                           s.font->bold());
        if (scaled->loaded())
            k = pixelScale_;
        else
            scaled.reset();
    }
    // The local shared pointer holds the scaled font for as long as this reference is used.
    Font& font = scaled ? *scaled : *s.font;
    const Rect pr(r.x * k, r.y * k, r.width * k, r.height * k);
    // Wrapping is measured in scaled pixels, like the glyph advances; 0 means no wrapping.
    const GlyphRun& run = font.Run(text, s.wordWrap ? pr.width : 0);
    const std::shared_ptr<Texture2D>& atlas = font.texture();
    for (std::size_t l = 0; l < run.lines().size(); ++l) {
        const Vector2 pen = TextLayout::Pen(font, run.lines(), l, pr, s.alignment);
        float x = pen.x;
        const float baseline = pen.y;
        for (const Glyph* g = run.begin(l); g != run.end(l); ++g) {
            if (g->visible)
                FillRect(
                    Rect((x + g->x0) / k, (baseline + g->y0) / k, (g->x1 - g->x0) / k, (g->y1 - g->y0) / k),
                    s.color, atlas, g->uv);
            x += g->advance;
        }
    }
}

}  // namespace eng
