// Drawing a Text element.
#include "engine/ui/Text.h"

#include "engine/ui/Font.h"
#include "engine/ui/InterfacePainter.h"

namespace eng {

// Hands the label's settings to the painter with its colour multiplied by the tint, alpha
// included, so white changes nothing and a tint alpha of 0.5 halves the opacity.
void Text::Draw(InterfacePainter& painter, const Rect& rect, const Color& tint) {
    TextSettings s;
    s.font = Font::Get(fontSize, bold).get();
    s.alignment = alignment;
    s.wordWrap = wordWrap;
    s.color = Color(color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a);
    painter.DrawText(rect, text, s);
}

}  // namespace eng
