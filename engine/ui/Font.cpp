// Font atlases: stb_truetype rasterises glyphs on demand into a shelf-packed coverage bitmap, which is
// uploaded as white RGBA with the coverage in alpha, so the vertex colour tints the text.
#include "engine/ui/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/GlyphRun.h"
#include "engine/ui/Utf8.h"

namespace eng {
namespace {

// Turns code points into glyph boxes and atlas coordinates, and keeps laid-out text for reuse.
// Font::Get hands out a shared Font by size and weight; GetGlyph looks in glyphs_ and calls
// Rasterise on a miss, which takes space through Reserve and writes into coverage_. That marks the
// atlas dirty, and Flush later copies it to the texture, so FlushAll has to run after the text is
// laid out and before its quads are rendered. The caches and atlases change without locking, so
// calls must come from one thread at a time.
constexpr int kPadding = 1;  // empty pixels around each glyph so bilinear sampling does not bleed

// The bytes are read once per path and shared by the fonts made from them. A failed read stores an
// empty vector, which is still a non-null slot, so the error is logged once and the file is not
// tried again.
std::shared_ptr<const std::vector<unsigned char>> LoadFontFile(const char* path) {
    static std::map<std::string, std::shared_ptr<const std::vector<unsigned char>>> files;
    auto& slot = files[path];
    if (slot) return slot;
    std::ifstream in(path, std::ios::binary);
    auto bytes = std::make_shared<std::vector<unsigned char>>(std::istreambuf_iterator<char>(in),
                                                              std::istreambuf_iterator<char>());
    if (bytes->empty()) Log::Error(std::string("Font: cannot read ") + path + "; text will not be drawn");
    slot = bytes;
    return slot;
}

// Side of the square atlas in pixels. At size 20 an em square plus padding takes 21 pixels, so a
// side of 256 holds 12 x 12 = 144 of them, more than the 95 glyphs the constructor loads.
int AtlasSizeFor(int pixelSize) {
    if (pixelSize <= 20) return 256;
    if (pixelSize <= 40) return 512;
    if (pixelSize <= 96) return 1024;
    return 2048;
}

// Text a font keeps laid out: more than this (a chat line typed letter by letter, changing numbers)
// and the runs are dropped to start over.
constexpr std::size_t kMaxRuns = 512;

using FontKey = std::pair<int, bool>;
std::map<FontKey, std::shared_ptr<Font>>& Cache() {
    static std::map<FontKey, std::shared_ptr<Font>> cache;
    return cache;
}

}  // namespace

// stbtt_fontinfo keeps a pointer into the file's bytes instead of copying them, so the face shares
// ownership of the bytes for as long as it uses info.
struct Font::Face {
    std::shared_ptr<const std::vector<unsigned char>> bytes;
    stbtt_fontinfo info{};
};

// Runs by text and wrap width; looked up with a view of the text, so a hit copies nothing.
struct Font::RunCache {
    struct Key {
        std::string text;
        float wrapWidth;
    };
    struct KeyView {
        std::string_view text;
        float wrapWidth;
    };
    // Key and KeyView must hash alike for the lookup by view to find a stored key, so the Key
    // overload forwards to the view one. is_transparent, here and in Equal, is what lets find take
    // a KeyView.
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(const KeyView& k) const {
            return std::hash<std::string_view>{}(k.text) ^
                   (std::hash<float>{}(k.wrapWidth) * 0x9e3779b97f4a7c15ull);
        }
        std::size_t operator()(const Key& k) const { return (*this)(KeyView{k.text, k.wrapWidth}); }
    };
    struct Equal {
        using is_transparent = void;
        static KeyView View(const Key& k) { return {k.text, k.wrapWidth}; }
        static KeyView View(const KeyView& k) { return k; }
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            const KeyView x = View(a), y = View(b);
            // The width is compared exactly, so a control that is being resized makes a new run
            // for each new width.
            return x.wrapWidth == y.wrapWidth && x.text == y.text;
        }
    };
    std::unordered_map<Key, GlyphRun, Hash, Equal> runs;
};

// Clamping comes before the lookup, so requests for 300 and 256 share one entry.
std::shared_ptr<Font> Font::Get(int pixelSize, bool bold) {
    const FontKey key{std::clamp(pixelSize, kMinSize, kMaxSize), bold};
    auto& slot = Cache()[key];
    if (!slot) slot = std::make_shared<Font>(key.first, bold);
    return slot;
}

void Font::FlushAll() {
    for (auto& [key, font] : Cache())
        font->Flush();
}

// A Font held elsewhere by shared_ptr lives on, but FlushAll no longer reaches it. Plain
// references to cached fonts, such as those from GUIStyle::font, must not be kept across this
// call.
void Font::ClearCache() {
    Cache().clear();
}

// Both early returns leave loaded_ false and texture_ null; GetGlyph then answers with an empty
// glyph and Flush does nothing.
Font::Font(int pixelSize, bool bold) : face_(std::make_unique<Face>()), size_(pixelSize), bold_(bold) {
    face_->bytes = LoadFontFile(bold ? kBoldPath : kRegularPath);
    const auto& bytes = *face_->bytes;
    if (bytes.empty()) return;
    if (!stbtt_InitFont(&face_->info, bytes.data(), stbtt_GetFontOffsetForIndex(bytes.data(), 0))) {
        Log::Error("Font: the font file is not a TrueType font; text will not be drawn");
        return;
    }
    loaded_ = true;
    // Font units to pixels: with 2048 units per em, size 16 gives 16 / 2048 = 0.0078125.
    scale_ = stbtt_ScaleForMappingEmToPixels(&face_->info, static_cast<float>(size_));
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&face_->info, &ascent, &descent, &lineGap);
    ascent_ = std::ceil(static_cast<float>(ascent) * scale_);
    // Descent is negative below the baseline, so subtracting it adds its depth. An ascent of 1900,
    // descent of -480 and no gap at size 16 give 2380 * 0.0078125 = 18.6, rounded up to 19.
    lineHeight_ = std::ceil(static_cast<float>(ascent - descent + lineGap) * scale_);
    atlasSize_ = AtlasSizeFor(size_);
    coverage_.assign(static_cast<std::size_t>(atlasSize_) * atlasSize_, 0);
    texture_ = std::make_shared<Texture2D>(atlasSize_, atlasSize_, false);
    texture_->wrapMode = TextureWrapMode::Clamp;
    texture_->name = "Font " + std::to_string(size_) + (bold ? " bold" : "");
    ReserveSolidBlock();
    // Needs loaded_, the scale and the atlas set up above, as GetGlyph would otherwise return the
    // empty glyph.
    for (char32_t c = 32; c < 127; ++c)
        GetGlyph(c);  // the common glyphs in one upload
}

Font::~Font() = default;

// Runs first, on empty shelves, so the result of Reserve needs no check: the smallest atlas has a
// side of 256.
void Font::ReserveSolidBlock() {
    constexpr int kBlock = 4;  // sampled in its middle, so bilinear filtering sees only white
    int x = 0, y = 0;
    Reserve(kBlock, kBlock, x, y);
    for (int row = y; row < y + kBlock; ++row)
        for (int col = x; col < x + kBlock; ++col)
            coverage_[static_cast<std::size_t>(row) * atlasSize_ + col] = 255;
    const float s = static_cast<float>(atlasSize_);
    const float cx = static_cast<float>(x) + kBlock * 0.5f, cy = static_cast<float>(y) + kBlock * 0.5f;
    // The block starts at (1, 1), so its centre is (3, 3) and u runs from 2.5 to 3.5 texels.
    // Bilinear sampling there reads columns 2 and 3, inside the white columns 1 to 4.
    solidUv_ = Rect((cx - 0.5f) / s, 1.0f - (cy + 0.5f) / s, 1.0f / s, 1.0f / s);
    dirty_ = true;
}

// Fills a shelf from left to right and opens the next one below the tallest box so far. In a 256
// atlas with shelfX_ at 240, a box 20 wide needs 261 and moves to a new shelf. On false, x and y
// are left unchanged.
bool Font::Reserve(int w, int h, int& x, int& y) {
    if (w + 2 * kPadding > atlasSize_) return false;
    if (shelfX_ + w + kPadding > atlasSize_) {  // next shelf
        shelfY_ += shelfHeight_ + kPadding;
        shelfX_ = kPadding;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h + kPadding > atlasSize_) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + kPadding;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

Glyph Font::Rasterise(char32_t codePoint) {
    Glyph g;
    const int index = stbtt_FindGlyphIndex(&face_->info, static_cast<int>(codePoint));
    // Index 0 means the font lacks the character. The test for '?' itself stops endless recursion
    // in a font without one. GetGlyph stores the copy under the missing code point too, so both
    // share one place in the atlas.
    if (index == 0 && codePoint != '?') return GetGlyph('?');
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&face_->info, index, &advance, &bearing);
    g.advance = static_cast<float>(advance) * scale_;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&face_->info, index, scale_, scale_, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0) return g;  // white space
    int ax = 0, ay = 0;
    // On a full atlas the glyph keeps its advance but stays invisible, so the text around it keeps
    // its spacing. GetGlyph caches that result, so the glyph is not tried again.
    if (!Reserve(w, h, ax, ay)) {
        if (!warnedFull_) Log::Warning("Font: atlas of size " + std::to_string(size_) + " is full");
        warnedFull_ = true;
        return g;
    }
    stbtt_MakeGlyphBitmap(&face_->info, &coverage_[static_cast<std::size_t>(ay) * atlasSize_ + ax], w, h,
                          atlasSize_, scale_, scale_, index);
    const float s = static_cast<float>(atlasSize_);
    g.x0 = static_cast<float>(x0);
    g.y0 = static_cast<float>(y0);
    g.x1 = static_cast<float>(x1);
    g.y1 = static_cast<float>(y1);
    // The texture's row 0 is the bitmap's last row, so v counts up from the bitmap's bottom.
    g.uv = Rect(static_cast<float>(ax) / s, 1.0f - static_cast<float>(ay + h) / s, static_cast<float>(w) / s,
                static_cast<float>(h) / s);
    g.visible = true;
    dirty_ = true;
    return g;
}

// References stay valid while the Font lives: unordered_map does not move its elements when it
// grows, and nothing erases from glyphs_.
const Glyph& Font::GetGlyph(char32_t codePoint) {
    if (auto it = glyphs_.find(codePoint); it != glyphs_.end()) return it->second;
    static const Glyph kNone;
    if (!loaded_) return kNone;
    Glyph g = Rasterise(codePoint);
    return glyphs_.emplace(codePoint, g).first->second;
}

const GlyphRun& Font::Run(std::string_view text, float wrapWidth) {
    if (!runs_) runs_ = std::make_unique<RunCache>();
    auto& runs = runs_->runs;
    if (auto it = runs.find(RunCache::KeyView{text, wrapWidth}); it != runs.end()) return it->second;
    if (runs.size() >= kMaxRuns) runs.clear();
    return runs.try_emplace(RunCache::Key{std::string(text), wrapWidth}, *this, text, wrapWidth)
        .first->second;
}

// Sums the advances without kerning. Measuring also rasterises glyphs not seen before, so it can
// make the atlas dirty.
float Font::MeasureWidth(std::string_view text) {
    float width = 0;
    for (std::size_t i = 0; i < text.size();)
        width += GetGlyph(utf8::Next(text, i)).advance;
    return width;
}

void Font::Flush() {
    if (!dirty_ || !texture_) return;
    dirty_ = false;
    UploadCoverage();
}

void Font::UploadCoverage() {
    auto& pixels = texture_->pixels32();
    for (int row = 0; row < atlasSize_; ++row) {
        const unsigned char* src = &coverage_[static_cast<std::size_t>(row) * atlasSize_];
        // Flips the rows: in a 256 atlas, bitmap row 10 goes to texture row 245. The 1 - y / s in
        // the glyph and solid-block coordinates relies on this flip.
        Color32* dst = &pixels[static_cast<std::size_t>(atlasSize_ - 1 - row) * atlasSize_];
        for (int x = 0; x < atlasSize_; ++x)
            dst[x] = Color32(255, 255, 255, src[x]);
    }
    texture_->Apply(false);
}

}  // namespace eng
