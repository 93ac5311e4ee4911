// Laying a text out once into lines and glyphs.
#include "engine/ui/GlyphRun.h"

#include <algorithm>

#include "engine/ui/Utf8.h"

namespace eng {

// Breaks the text into lines, then decodes each line's UTF-8 into one flat glyph array, recording
// where each line starts in it.
GlyphRun::GlyphRun(Font& font, std::string_view text, float wrapWidth)
    : lines_(TextLayout::Lines(font, text, wrapWidth)) {
    starts_.reserve(lines_.size() + 1);
    float width = 0;
    for (TextLine& line : lines_) {
        starts_.push_back(static_cast<std::uint32_t>(glyphs_.size()));
        for (std::size_t i = 0; i < line.text.size();)
            glyphs_.push_back(font.GetGlyph(utf8::Next(line.text, i)));
        width = std::max(width, line.width);
        line.text = {};
    }
    // Lines of 3 and 2 glyphs give starts 0, 3, 5, so end(1) has an entry to read.
    starts_.push_back(static_cast<std::uint32_t>(glyphs_.size()));
    size_ = {width, font.lineHeight() * static_cast<float>(lines_.size())};
}

}  // namespace eng
