// GlyphRun: one text laid out in one font, ready to draw: its lines (broken as TextLayout::Lines
// breaks them) and the glyph of every code point in order. Font::Run keeps the runs it made, so text
// that stays the same from frame to frame (a name over a player, a message line) is broken into lines
// and looked up glyph by glyph once, not in every frame that draws it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/ui/Font.h"
#include "engine/ui/TextLayout.h"

namespace eng {

class GlyphRun {
  public:
    GlyphRun(Font& font, std::string_view text, float wrapWidth);

    // The lines with their widths (their text views are empty: the run outlives the text it came from).
    const std::vector<TextLine>& lines() const { return lines_; }
    // The glyphs of line i, white space included (its advance moves the pen).
    const Glyph* begin(std::size_t line) const { return glyphs_.data() + starts_[line]; }
    const Glyph* end(std::size_t line) const { return glyphs_.data() + starts_[line + 1]; }
    // Width of the widest line and height of all lines, as TextLayout::Size gives them.
    Vector2 size() const { return size_; }

  private:
    std::vector<TextLine> lines_;
    std::vector<Glyph> glyphs_;
    std::vector<std::uint32_t> starts_;  // first glyph of each line, and the end
    Vector2 size_;
};

}  // namespace eng
