// Line breaking and alignment of text.
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Font.h"
#include "engine/ui/Utf8.h"

namespace eng {
namespace {

// Wraps one paragraph (no "\n") into lines no wider than wrapWidth.
void WrapParagraph(Font& font, std::string_view para, float wrapWidth, std::vector<TextLine>& out) {
    // Without a wrap width the paragraph stays one line, however wide it is.
    if (wrapWidth <= 0) {
        out.push_back({para, font.MeasureWidth(para)});
        return;
    }
    std::size_t lineStart = 0, lastBreak = std::string_view::npos;
    float width = 0, widthAtBreak = 0;
    std::size_t i = 0;
    while (i < para.size()) {
        const std::size_t at = i;
        const char32_t c = utf8::Next(para, i);
        const float advance = font.GetGlyph(c).advance;
        // The width is saved before the space is added, so a line broken here does not count that
        // space.
        if (c == ' ') {
            lastBreak = at;
            widthAtBreak = width;
        }
        // A space never starts a new line, so it may hang over the edge. Requiring `at >
        // lineStart` keeps at least one character on each line, even one wider than wrapWidth.
        if (width + advance > wrapWidth && c != ' ' && at > lineStart) {
            if (lastBreak != std::string_view::npos && lastBreak > lineStart) {
                // With advances of 10 and wrapWidth 50, "abc defg" overflows at "e" (60): "abc"
                // goes out with width 30, the space is dropped, and the new line starts as "de"
                // with width 20.
                out.push_back({para.substr(lineStart, lastBreak - lineStart), widthAtBreak});
                lineStart = lastBreak + 1;
                width = font.MeasureWidth(para.substr(lineStart, i - lineStart));
            } else {  // one long word: break inside it
                out.push_back({para.substr(lineStart, at - lineStart), width});
                lineStart = at;
                width = advance;
            }
            lastBreak = std::string_view::npos;
            // Both branches have already counted the current character in `width`, so the addition
            // below must be skipped.
            continue;
        }
        width += advance;
    }
    // Runs for an empty paragraph too, which gives an empty line of width 0.
    out.push_back({para.substr(lineStart), width});
}

}  // namespace

std::vector<TextLine> TextLayout::Lines(Font& font, std::string_view text, float wrapWidth) {
    std::vector<TextLine> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        WrapParagraph(font, text.substr(start, end == std::string_view::npos ? end : end - start), wrapWidth,
                      lines);
        // Checked after wrapping, so empty text gives one line, "a\n" gives two and "a\n\nb" gives
        // three.
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

Vector2 TextLayout::Size(Font& font, std::string_view text, float wrapWidth) {
    const auto lines = Lines(font, text, wrapWidth);
    float width = 0;
    for (const auto& l : lines)
        width = std::max(width, l.width);
    // Empty text therefore still measures one line high.
    return {width, font.lineHeight() * static_cast<float>(lines.size())};
}

std::vector<Vector2> TextLayout::Place(Font& font, const std::vector<TextLine>& lines, const Rect& rect,
                                       TextAnchor alignment) {
    std::vector<Vector2> pens;
    pens.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        pens.push_back(Pen(font, lines, i, rect, alignment));
    return pens;
}

Vector2 TextLayout::Pen(Font& font, const std::vector<TextLine>& lines, std::size_t index, const Rect& rect,
                        TextAnchor alignment) {
    const int a = static_cast<int>(alignment);
    // This relies on TextAnchor's declaration order, three columns per row: MiddleRight is 5, so
    // column 2 and row 1. Reordering the enum would break it.
    const int column = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    const float blockHeight = font.lineHeight() * static_cast<float>(lines.size());
    float top = rect.y;
    // The lines are placed vertically as one block but aligned horizontally one by one. Two
    // 20-high lines with ascent 15 in a 100-high rectangle at y 0 start at 30, with baselines at
    // 45 and 65. A block taller than the rectangle starts above it.
    if (row == 1) top = rect.y + (rect.height - blockHeight) * 0.5f;
    if (row == 2) top = rect.y + rect.height - blockHeight;
    float x = rect.x;
    if (column == 1) x = rect.x + (rect.width - lines[index].width) * 0.5f;
    if (column == 2) x = rect.x + rect.width - lines[index].width;
    // Whole pixels keep glyphs crisp.
    return {std::round(x), std::round(top + font.ascent() + font.lineHeight() * static_cast<float>(index))};
}

}  // namespace eng
