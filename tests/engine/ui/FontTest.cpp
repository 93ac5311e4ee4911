// Font atlases and text layout: measuring, line breaking, alignment, UTF-8, and the skin's fallback.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Font.h"
#include "engine/ui/GUISkin.h"
#include "engine/ui/GlyphRun.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/Utf8.h"

namespace eng {
namespace {

// Runs in two halves: first metrics, comparing widths with glyph advances, then pixels, reading
// back the atlas cell of one glyph.
TEST(Font, MeasuresAndRasterisesUtf8Text) {
    // Only the reference is kept, not the pointer Get returned, so the test needs the font to stay
    // cached until its end.
    Font& font = *Font::Get(16, false);
    ASSERT_TRUE(font.loaded());
    EXPECT_GT(font.lineHeight(), 16);
    // The exact sum holds only while MeasureWidth adds plain advances, with no kerning between the
    // pair.
    EXPECT_FLOAT_EQ(font.MeasureWidth("ab"), font.GetGlyph('a').advance + font.GetGlyph('b').advance);
    EXPECT_GT(Font::Get(32, false)->MeasureWidth("ab"), font.MeasureWidth("ab") * 1.8f);
    EXPECT_GT(Font::Get(16, true)->MeasureWidth("mmmm"), font.MeasureWidth("mmmm"));  // bold is wider
    EXPECT_EQ(Font::Get(16, false).get(), &font);                                     // cached

    // The reference is read again after later GetGlyph calls, so looking up further glyphs must
    // not move this one.
    const Glyph& e = font.GetGlyph(U'\u00e9');
    EXPECT_TRUE(e.visible);
    // The two bytes C3 A9 decode to the single code point U+00E9, so the width is one advance, not
    // two.
    EXPECT_FLOAT_EQ(font.MeasureWidth("\xC3\xA9"), e.advance);
    EXPECT_FALSE(font.GetGlyph(' ').visible);
    // A code point the font lacks draws as '?'.
    EXPECT_FLOAT_EQ(font.GetGlyph(U'\U0001F98B').advance, font.GetGlyph('?').advance);

    // The glyph's atlas cell holds coverage once uploaded.
    font.Flush();
    const Texture2D& atlas = *font.texture();
    // uv is a fraction of the atlas, so it is scaled to pixels, here the cell's middle column:
    // uv.x 0.25 and width 0.125 in a 256-pixel atlas give column 80. The loop then walks down the
    // cell's rows and keeps the highest alpha.
    const int x = static_cast<int>((e.uv.x + e.uv.width * 0.5f) * atlas.width());
    float alpha = 0;
    for (int y = static_cast<int>(e.uv.y * atlas.height()); y < (e.uv.y + e.uv.height) * atlas.height(); ++y)
        alpha = std::max(alpha, atlas.GetPixel(x, y).a);
    EXPECT_GT(alpha, 0.5f);
}

TEST(TextLayout, BreaksLinesAtLineBreaksAndWords) {
    Font& font = *Font::Get(14, false);
    const float word = font.MeasureWidth("word");
    struct Case {
        const char* text;
        // Zero means no wrapping, so only line breaks in the text split it.
        float wrap;
        std::vector<std::string> lines;
    };
    // Widths are multiples of the measured word, so the cases hold for whatever font is loaded. At
    // 2.5 words, two words and their space fit and the third moves down. The space at the break
    // belongs to neither line, while a final line break leaves an empty last line.
    const std::vector<Case> cases = {
        {"one line", 0, {"one line"}},
        {"a\nb\n", 0, {"a", "b", ""}},
        {"word word word", word * 2.5f, {"word word", "word"}},
        {"word word", word * 1.2f, {"word", "word"}},
    };
    for (const Case& c : cases) {
        const auto lines = TextLayout::Lines(font, c.text, c.wrap);
        std::vector<std::string> got;
        for (const auto& l : lines)
            got.emplace_back(l.text);
        EXPECT_EQ(got, c.lines) << c.text;
        for (const auto& l : lines) {
            // An unwrapped line has no limit, and comparing its width with 0 would fail.
            if (c.wrap > 0) {
                EXPECT_LE(l.width, c.wrap) << c.text;
            }
        }
    }
    // A word wider than the line breaks between characters; nothing is lost.
    const auto split = TextLayout::Lines(font, "wordword", word * 1.5f);
    // Two words' width over 1.5 per line needs a second line. The assertion ends the test before
    // split[1] is read if there is none.
    ASSERT_EQ(split.size(), 2u);
    EXPECT_LE(split[0].width, word * 1.5f);
    EXPECT_EQ(std::string(split[0].text) + std::string(split[1].text), "wordword");
}

TEST(TextLayout, PlacesLinesByAlignment) {
    Font& font = *Font::Get(14, false);
    const auto lines = TextLayout::Lines(font, "ab", 0);
    const Rect r(10, 20, 200, 100);
    const float w = lines[0].width;
    // Gives the position of the first line, whose y is the baseline: the top of the line plus the
    // ascent.
    const auto at = [&](TextAnchor a) { return TextLayout::Place(font, lines, r, a)[0]; };
    EXPECT_EQ(at(TextAnchor::UpperLeft), Vector2(10, 20 + font.ascent()));
    // The half-pixel tolerance accepts positions rounded to whole pixels: a width of 15 centres at
    // 102.5, so 102 and 103 both pass.
    EXPECT_NEAR(at(TextAnchor::MiddleCenter).x, 10 + (200 - w) / 2, 0.5f);
    EXPECT_NEAR(at(TextAnchor::MiddleCenter).y, 20 + (100 - font.lineHeight()) / 2 + font.ascent(), 0.5f);
    EXPECT_NEAR(at(TextAnchor::LowerRight).x, 210 - w, 0.5f);
    EXPECT_NEAR(at(TextAnchor::LowerRight).y, 120 - font.lineHeight() + font.ascent(), 0.5f);
}

// A kept run is the layout of exactly its text and wrap width: texts differing by a letter or only
// in the wrap width never share one, and what Run gives stays right after many other texts made the
// font drop its kept runs.
TEST(GlyphRun, IsTheLayoutOfItsOwnTextAndWidthAlsoAfterTheKeptRunsWereDropped) {
    Font& font = *Font::Get(14, false);
    const float word = font.MeasureWidth("word");
    struct Case {
        std::string text;
        float wrap;
    };
    const std::vector<Case> cases = {
        {"word word word", 0}, {"word word word", word * 2.5f},     {"word word wore", word * 2.5f},
        {"a\nb\n", 0},         {"caf\xC3\xA9 \xF0\x9F\xA6\x8B", 0}, {"", 0},
    };
    // Compares the run with a fresh layout, line by line and glyph by glyph. A failed ASSERT
    // leaves only this lambda, so the remaining cases are still checked.
    const auto check = [&](const Case& c) {
        const GlyphRun& run = font.Run(c.text, c.wrap);
        const auto lines = TextLayout::Lines(font, c.text, c.wrap);
        ASSERT_EQ(run.lines().size(), lines.size()) << c.text;
        EXPECT_EQ(run.size(), TextLayout::Size(font, c.text, c.wrap)) << c.text;
        for (std::size_t l = 0; l < lines.size(); ++l) {
            EXPECT_EQ(run.lines()[l].width, lines[l].width) << c.text;
            const Glyph* g = run.begin(l);
            // Next moves i by the bytes of one character while g moves by one glyph, so a two-byte
            // character advances i by 2 and g by 1.
            for (std::size_t i = 0; i < lines[l].text.size(); ++g) {
                // Stops before g is dereferenced past the line's end if the run has too few
                // glyphs; the check after the loop catches too many.
                ASSERT_NE(g, run.end(l)) << c.text << " line " << l;
                const Glyph& expected = font.GetGlyph(utf8::Next(lines[l].text, i));
                EXPECT_EQ(g->uv, expected.uv) << c.text;
                EXPECT_EQ(g->advance, expected.advance) << c.text;
                EXPECT_EQ(g->visible, expected.visible) << c.text;
            }
            EXPECT_EQ(g, run.end(l)) << c.text << " line " << l;
        }
    };
    for (const Case& c : cases)
        check(c);
    for (int i = 0; i < 2000; ++i)  // typing, changing numbers: far more texts than are kept
        font.Run(std::to_string(i), 0);
    // The second round asks for the same texts again, whose runs may have to be built anew.
    for (const Case& c : cases)
        check(c);
}

TEST(GUISkin, UnknownStyleFallsBackToLabelAndLogsOnce) {
    int warnings = 0;
    // The comparison adds 1 for a warning and 0 for any other level. The sink refers to the local
    // counter, so it has to be removed before the test returns.
    Log::SetSink([&](Log::Level level, std::string_view) { warnings += level == Log::Level::Warning; });
    GUISkin skin = *GUISkin::Default();
    EXPECT_EQ(skin.GetStyle("big").name, "label");
    EXPECT_EQ(skin.GetStyle("big").name, "label");
    Log::SetSink({});
    EXPECT_EQ(warnings, 1);
    // FindStyle is used because GetStyle would answer a missing name with the label style and hide
    // the gap.
    for (const char* name : {"label", "box", "button", "textfield", "textarea", "horizontalslider",
                             "horizontalsliderthumb", "verticalscrollbar", "horizontalscrollbar", "window"})
        EXPECT_NE(skin.FindStyle(name), nullptr) << name;
}

}  // namespace
}  // namespace eng
