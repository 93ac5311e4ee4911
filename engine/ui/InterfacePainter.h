// InterfacePainter: draws rectangles, nine-sliced pictures and text into a QuadBuffer through a 2D
// transform and a clip rectangle. Both interfaces draw through it. Under a scaling transform text is
// rasterised at the scaled size (a 14-pixel font drawn at twice the size uses the 28-pixel font), so
// it stays sharp instead of being stretched.
#pragma once

#include <memory>
#include <string_view>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/ui/TextAnchor.h"

namespace eng {

class Font;
class QuadBuffer;
class Texture2D;

inline constexpr Rect kNoClip{0, 0, -1, -1};
inline constexpr Rect kFullUv{0, 0, 1, 1};

struct TextSettings {
    Font* font = nullptr;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = false;
    Color color{1, 1, 1, 1};
};

class InterfacePainter {
  public:
    explicit InterfacePainter(QuadBuffer& out) : out_(&out) {}

    // Rectangles are given before the transform; the clip too (and is transformed with them).
    void SetMatrix(const Matrix4x4& m);
    // Screen pixels per unit along the transformed x axis.
    float pixelScale() const { return pixelScale_; }
    void SetClip(const Rect& clip) {
        clip_ = clip;
        clipBoxKnown_ = false;
    }
    const Rect& clip() const { return clip_; }
    void SetDepth(int depth) { depth_ = depth; }
    // Flat colours are drawn from this font's white spot, so they share a draw call with its text.
    void SetSolidFont(std::shared_ptr<Font> font) { solidFont_ = std::move(font); }

    // A flat colour (no texture) or a texture region tinted by `color`.
    void FillRect(const Rect& r, const Color& color, const std::shared_ptr<Texture2D>& texture = nullptr,
                  const Rect& uv = kFullUv);
    // The texture's border pixels stay unscaled at the corners, its edges stretch along one axis, the
    // middle both ways. An empty border draws the texture stretched.
    void SlicedRect(const Rect& r, const Color& color, const std::shared_ptr<Texture2D>& texture,
                    const RectOffset& border);
    void DrawText(const Rect& r, std::string_view text, const TextSettings& settings);

  private:
    bool Culled(const Rect& r) const;
    // The transformed clip's bounding box, worked out once per clip and transform (not per quad).
    const Rect& ClipBox();

    QuadBuffer* out_;
    Matrix4x4 matrix_ = Matrix4x4::identity();
    bool axisAligned_ = true;  // no rotation or shear: quads can be culled against the clip
    float pixelScale_ = 1;
    Rect clip_ = kNoClip;
    Rect clipBox_ = kNoClip;
    bool clipBoxKnown_ = false;
    int depth_ = 0;
    std::shared_ptr<Font> solidFont_;
};

}  // namespace eng
