// Font: DejaVu Sans (regular or bold) rasterised at one pixel size into a glyph atlas texture. Glyphs
// are added on first use; Get() caches one Font per size and weight for the whole process.
#pragma once

#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math/Rect.h"

namespace eng {

class GlyphRun;
class Texture2D;

struct Glyph {
    // Bitmap box relative to the pen on the baseline, y down, in pixels.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float advance = 0;
    Rect uv;               // in the atlas texture, v up (row 0 at the bottom)
    bool visible = false;  // false for white space and glyphs that did not fit the atlas
};

class Font {
  public:
    static constexpr const char* kRegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    static constexpr int kMinSize = 4;
    static constexpr int kMaxSize = 256;

    // The font at this size (clamped to [kMinSize, kMaxSize]); a missing font file gives a font that
    // measures and draws nothing, logged once.
    static std::shared_ptr<Font> Get(int pixelSize, bool bold);
    // Uploads every atlas that gained glyphs since the last call (once per interface pass).
    static void FlushAll();
    // Forgets every cached font (tests).
    static void ClearCache();

    Font(int pixelSize, bool bold);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    int size() const { return size_; }
    bool bold() const { return bold_; }
    bool loaded() const { return loaded_; }
    float ascent() const { return ascent_; }
    float lineHeight() const { return lineHeight_; }

    // The glyph of a code point, rasterised on first use; an unknown code point gives '?'.
    const Glyph& GetGlyph(char32_t codePoint);
    // Width of one line of UTF-8 text (line breaks are not treated specially).
    float MeasureWidth(std::string_view text);
    // `text` laid out in this font (wrapped at wrapWidth when it is above 0): made on the first
    // request and kept, so drawing the same text again does not lay it out again. The reference
    // holds until the next call of Run on this font (kept runs are dropped together when there are
    // many, e.g. while someone types).
    const GlyphRun& Run(std::string_view text, float wrapWidth);
    const std::shared_ptr<Texture2D>& texture() const { return texture_; }
    // A spot of the atlas that is plain white: flat colours drawn from it batch with the text.
    const Rect& solidUv() const { return solidUv_; }
    // Uploads new glyphs to the texture if there are any.
    void Flush();

  private:
    Glyph Rasterise(char32_t codePoint);
    bool Reserve(int w, int h, int& x, int& y);
    void UploadCoverage();
    void ReserveSolidBlock();

    struct Face;
    std::unique_ptr<Face> face_;
    int size_;
    bool bold_;
    bool loaded_ = false;
    float scale_ = 0, ascent_ = 0, lineHeight_ = 0;
    int atlasSize_ = 0;
    std::vector<unsigned char> coverage_;  // atlas alpha, row 0 at the top
    int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
    bool dirty_ = false;
    Rect solidUv_;
    bool warnedFull_ = false;
    std::unordered_map<char32_t, Glyph> glyphs_;
    std::shared_ptr<Texture2D> texture_;
    struct RunCache;
    std::unique_ptr<RunCache> runs_;
};

}  // namespace eng
