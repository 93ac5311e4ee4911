// GUIStyle: how one kind of immediate-mode control looks: font, alignment, padding, word wrap,
// clipping, and per state (normal, hover, active, focused) a background and a text colour.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/ui/TextAnchor.h"

namespace eng {

class Font;
class InterfacePainter;
class Texture2D;

struct GUIStyleState {
    // A texture (nine-sliced by the style's border) or, without one, a flat colour; alpha 0 draws nothing.
    std::shared_ptr<Texture2D> background;
    Color backgroundColor{0, 0, 0, 0};
    Color textColor{1, 1, 1, 1};
};

enum class TextClipping { Overflow, Clip };

class GUIStyle {
  public:
    GUIStyle() = default;
    explicit GUIStyle(std::string styleName) : name(std::move(styleName)) {}

    std::string name;
    GUIStyleState normal, hover, active, focused;
    RectOffset border;   // unscaled edge of the background texture
    RectOffset padding;  // space between the edge and the content
    int fontSize = 14;   // pixels
    bool bold = false;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = false;
    TextClipping clipping = TextClipping::Clip;
    float fixedWidth = 0;   // scroll bar width, slider thumb width; 0: from the rectangle
    float fixedHeight = 0;  // scroll bar height; 0: from the rectangle

    // A style that draws nothing (used to hide scroll bars).
    static const GUIStyle& none();

    Font& font() const;
    // The size the text (plus padding) needs, unwrapped.
    Vector2 CalcSize(std::string_view text) const;
    // The height the text (plus padding) needs at this width, honouring wordWrap.
    float CalcHeight(std::string_view text, float width) const;

    struct DrawState {
        bool hover = false;
        bool active = false;
        bool focused = false;
    };
    const GUIStyleState& StateFor(const DrawState& s) const;
    // Background, then the text or image inside the padding. `tint` multiplies every colour.
    void Draw(InterfacePainter& painter, const Rect& rect, std::string_view text,
              const std::shared_ptr<Texture2D>& image, const DrawState& state, const Color& tint) const;
    void DrawBackground(InterfacePainter& painter, const Rect& rect, const DrawState& state,
                        const Color& tint) const;
};

}  // namespace eng
