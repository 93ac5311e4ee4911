// Drawing and measuring with a GUIStyle.
#include "engine/ui/GUIStyle.h"

#include <algorithm>

#include "engine/render/Texture2D.h"
#include "engine/ui/Font.h"
#include "engine/ui/GlyphRun.h"
#include "engine/ui/InterfacePainter.h"

namespace eng {
namespace {

// Measures and draws a control's background, image and text. CalcSize, CalcHeight and Draw all
// take their text sizes from Font::Run and apply the same padding, so a control sized by the first
// two has room for what Draw lays out. Draw paints the background, then the image, then the text,
// each over the one before, and hands the painter back with the clip it came with.
Color Multiply(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// The image scaled to fit inside `area`, centred, keeping its aspect.
Rect FitImage(const Texture2D& image, const Rect& area) {
    const float iw = static_cast<float>(image.width()), ih = static_cast<float>(image.height());
    // The smaller ratio wins: a 200 x 100 image in a 50 x 50 area gets 0.25, so it is drawn 50 x
    // 25 and moved down by 12.5. Draw rules out images of zero size before this division.
    const float scale = std::min(area.width / iw, area.height / ih);
    const float w = iw * scale, h = ih * scale;
    return {area.x + (area.width - w) * 0.5f, area.y + (area.height - h) * 0.5f, w, h};
}

}  // namespace

const GUIStyle& GUIStyle::none() {
    static const GUIStyle style("none");
    return style;
}

// The font cache keeps the returned Font alive, so the reference holds until Font::ClearCache.
Font& GUIStyle::font() const {
    return *Font::Get(fontSize, bold);
}

Vector2 GUIStyle::CalcSize(std::string_view text) const {
    const Vector2 size = font().Run(text, 0).size();
    return {size.x + static_cast<float>(padding.horizontal()),
            size.y + static_cast<float>(padding.vertical())};
}

// `width` is the outer width: with the default label's padding of 2 on every side, 100 wraps at
// 96. If the padding uses up the whole width, the text is measured unwrapped.
float GUIStyle::CalcHeight(std::string_view text, float width) const {
    const float inner = width - static_cast<float>(padding.horizontal());
    return font().Run(text, wordWrap ? inner : 0).size().y + static_cast<float>(padding.vertical());
}

// The order is the priority: a pressed control that is also focused and hovered shows active.
const GUIStyleState& GUIStyle::StateFor(const DrawState& s) const {
    if (s.active) return active;
    if (s.focused) return focused;
    if (s.hover) return hover;
    return normal;
}

void GUIStyle::DrawBackground(InterfacePainter& painter, const Rect& rect, const DrawState& state,
                              const Color& tint) const {
    const GUIStyleState& st = StateFor(state);
    if (st.background)
        painter.SlicedRect(rect, tint, st.background, border);
    else if (st.backgroundColor.a > 0)
        painter.FillRect(rect, Multiply(st.backgroundColor, tint));
}

void GUIStyle::Draw(InterfacePainter& painter, const Rect& rect, std::string_view text,
                    const std::shared_ptr<Texture2D>& image, const DrawState& state,
                    const Color& tint) const {
    DrawBackground(painter, rect, state, tint);
    const Rect content = padding.Remove(rect);
    if (image && image->width() > 0 && image->height() > 0)
        painter.FillRect(FitImage(*image, content), tint, image);
    if (text.empty()) return;
    const Rect outerClip = painter.clip();
    // Text stays inside the control (and its group). It gets a clip of its own only when it would
    // stick out, since every change of clip starts a new draw call.
    Font& textFont = font();
    const Vector2 needed = textFont.Run(text, wordWrap ? content.width : 0).size();
    if (clipping == TextClipping::Clip && (needed.x > content.width || needed.y > content.height)) {
        // The clip is the whole control and not its content area, so text may run into the
        // padding. A control from x 10 to 110 in a group clipped to 50 to 200 gets 50 to 110. A
        // negative outer width means there is no clip to intersect with.
        Rect clip = rect;
        if (outerClip.width >= 0)
            clip = Rect::MinMaxRect(std::max(rect.x, outerClip.x), std::max(rect.y, outerClip.y),
                                    std::min(rect.xMax(), outerClip.xMax()),
                                    std::min(rect.yMax(), outerClip.yMax()));
        // Nothing is visible, and the painter's clip has not been changed yet, so there is nothing
        // to restore.
        if (clip.width <= 0 || clip.height <= 0) return;
        painter.SetClip(clip);
    }
    TextSettings settings;
    settings.font = &textFont;
    settings.alignment = alignment;
    settings.wordWrap = wordWrap;
    settings.color = Multiply(StateFor(state).textColor, tint);
    painter.DrawText(content, text, settings);
    painter.SetClip(outerClip);
}

}  // namespace eng
