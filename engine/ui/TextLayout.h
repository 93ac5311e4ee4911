// TextLayout: breaks text into lines (line breaks, optional word wrap) and places them in a rectangle
// by alignment. Shared by the immediate-mode styles and the retained Text element.
#pragma once

#include <string_view>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/ui/TextAnchor.h"

namespace eng {

class Font;

struct TextLine {
    std::string_view text;  // points into the laid-out text
    float width = 0;
};

class TextLayout {
  public:
    // Lines of `text`: split at "\n"; with wrapWidth > 0 also before a word that would cross it
    // (a single word wider than the line is split between characters).
    static std::vector<TextLine> Lines(Font& font, std::string_view text, float wrapWidth);
    // Width of the widest line and height of all lines.
    static Vector2 Size(Font& font, std::string_view text, float wrapWidth);
    // The pen position (left end of the baseline) of each line inside `rect`.
    static std::vector<Vector2> Place(Font& font, const std::vector<TextLine>& lines, const Rect& rect,
                                      TextAnchor alignment);
    // The pen position of line `index` of `lines`, as Place gives it.
    static Vector2 Pen(Font& font, const std::vector<TextLine>& lines, std::size_t index, const Rect& rect,
                       TextAnchor alignment);
};

}  // namespace eng
