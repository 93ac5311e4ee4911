// Paint3D's paint surface: brush preparation, the stamp, flood fill, fill-all, pipette, undo, the
// palette by nectar, the stored wing image and wing mixing. The window and input live in
// Paint3DWindow.cpp.
#include "game/paint/Paint3D.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/app/StateSnapshot.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/image/Base64.h"
#include "engine/image/PixelImage.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "game/core/GameScript.h"
#include "game/paint/PhotoSharer.h"
#include "game/player/PlayerSnapshot.h"

namespace game {

using eng::Color;
using eng::Color32;
using eng::Texture2D;

Paint3D* Paint3D::gThis = nullptr;
bool Paint3D::gPainting = false;
bool Paint3D::gPhoto = false;
std::string Paint3D::gQuitWingHash;

Paint3D::Paint3D() = default;

Paint3D::~Paint3D() {
    if (gThis == this) gThis = nullptr;
}

void Paint3D::ResetStatics() {
    gThis = nullptr;
    gPainting = false;
    gPhoto = false;
    gQuitWingHash.clear();
    SetPhotoSharer(nullptr);
}

void Paint3D::AddSnapshotKeys() {
    // Replacing the earlier provider keeps the keys once, also after the snapshot's providers were reset.
    static int provider = -1;
    if (provider >= 0) eng::StateSnapshot::RemoveProvider(provider);
    provider = eng::StateSnapshot::AddProvider([](nlohmann::json& snapshot) {
        snapshot["painting"] = gPainting;
        if (!gQuitWingHash.empty())
            snapshot["wingHash"] = gQuitWingHash;
        else if (gThis && gThis->pTexture)
            snapshot["wingHash"] = PlayerSnapshot::WingHash(*gThis->pTexture);
        else
            snapshot["wingHash"] = nullptr;
    });
}

// --- Rotation helpers -------------------------------------------------------------------------

float Paint3D::rot_x(float angle, float x, float y) {
    const float a = angle / 180.0f * 3.1415927f;
    return std::cos(a) * x - std::sin(a) * y;
}

float Paint3D::rot_y(float angle, float x, float y) {
    const float a = angle / 180.0f * 3.1415927f;
    return std::cos(a) * y + std::sin(a) * x;
}

Color Paint3D::GetPixelInt(const Texture2D& tex, float x, float y) {
    const int xi = static_cast<int>(std::floor(x));
    const int yi = static_cast<int>(std::floor(y));
    if (xi < 0 || xi >= tex.width() || yi < 0 || yi >= tex.height()) return Color::clear();
    return tex.pixels32()[static_cast<std::size_t>(xi + yi * tex.width())];
}

// --- Brush images -----------------------------------------------------------------------------

Paint3D::TextureRef Paint3D::ScaleTexture(const Texture2D& source, int targetWidth, int targetHeight) {
    const int width = targetWidth <= 0 ? 1 : targetWidth;
    const int height = targetWidth <= 0 ? 1 : (targetHeight <= 0 ? 1 : targetHeight);
    auto result = std::make_shared<Texture2D>(width, height, false);
    result->wrapMode = source.wrapMode;
    auto& out = result->pixels32();
    const int count = width * height;
    for (int i = 0; i < count; ++i) {
        const int x = i % width;
        const int y = i / width;
        out[static_cast<std::size_t>(i)] =
            Color32(source.GetPixelBilinear(static_cast<float>(x) / static_cast<float>(width),
                                            static_cast<float>(y) / static_cast<float>(height)));
    }
    result->Apply();
    return result;
}

Paint3D::TextureRef Paint3D::RotateTexture(const Texture2D& tex, float angle) {
    const int w = tex.width();
    const int h = tex.height();
    auto result = std::make_shared<Texture2D>(w, h);
    auto& out = result->pixels32();
    const float du_x = rot_x(angle, 1, 0), du_y = rot_y(angle, 1, 0);
    const float dv_x = rot_x(angle, 0, 1), dv_y = rot_y(angle, 0, 1);
    const float halfW = static_cast<float>(w) * 0.5f;
    const float halfH = static_cast<float>(h) * 0.5f;
    float colX = rot_x(angle, -halfW, -halfH) + halfW;
    float colY = rot_y(angle, -halfW, -halfH) + halfH;
    // Destination column i walks the source along du; each column starts one dv further on. The
    // step before each read is what mirrors an unrotated brush across its diagonal.
    for (int i = 0; i < w; ++i) {
        float qx = colX, qy = colY;
        for (int j = 0; j < h; ++j) {
            qx += du_x;
            qy += du_y;
            out[static_cast<std::size_t>(i + j * w)] = Color32(GetPixelInt(tex, qx, qy));
        }
        colX += dv_x;
        colY += dv_y;
    }
    result->Apply();
    return result;
}

void Paint3D::PrepareBrush() {
    if (!pBrushChosen) return;
    const int w = pBrushChosen->width();
    const int h = pBrushChosen->height();
    if (pBrushSize != pOldBrushSize && pBrushRot == pOldBrushRot) {
        pBrush = ScaleTexture(*pBrushChosen, static_cast<int>(pBrushSize * static_cast<float>(w)),
                              static_cast<int>(pBrushSize * static_cast<float>(h)));
        pOldBrushSize = pBrushSize;
    }
    if (pBrushRot != pOldBrushRot) {
        pBrush =
            RotateTexture(*ScaleTexture(*pBrushChosen, static_cast<int>(pBrushSize * static_cast<float>(w)),
                                        static_cast<int>(pBrushSize * static_cast<float>(h))),
                          pBrushRot);
        pOldBrushRot = pBrushRot;
    }
}

void Paint3D::ChooseBrush(const TextureRef& brush) {
    pBrush = brush;
    pBrushChosen = brush;
    pOldBrushSize = -1;
}

// --- The stamp --------------------------------------------------------------------------------

bool Paint3D::Intersect(int x, int y) const {
    if (!pTexture || !pBrush) return false;
    const int w = pBrush->width();
    const int h = pBrush->height();
    const int left = x - w / 2;
    const int bottom = y - h / 2;
    return left > 0 && left + w < pTexture->width() && bottom > 0 && bottom + h < pTexture->height();
}

void Paint3D::Paint(int x, int y) {
    if (!Intersect(x, y)) return;
    const int w = pBrush->width();
    const int h = pBrush->height();
    const int W = pTexture->width();
    const int left = x - w / 2;
    const int bottom = y - h / 2;
    const StampTables& t = StampTablesFor();
    auto& wing = pTexture->pixels32();
    pBrushColors.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));

    const int rowBytes = 4 * w;
    for (int i = 0; i < h; ++i) {
        // Channel bytes of packed RGBA8 pixels.
        const auto* __restrict old =
            reinterpret_cast<const std::uint8_t*>(&wing[static_cast<std::size_t>(left + (bottom + i) * W)]);
        auto* __restrict block =
            reinterpret_cast<std::uint8_t*>(&pBrushColors[static_cast<std::size_t>(i * w)]);
        const std::uint32_t* __restrict add = &t.add[static_cast<std::size_t>(i * rowBytes)];
        const std::uint32_t* __restrict keep = &t.keep[static_cast<std::size_t>(i * rowBytes)];
        for (int n = 0; n < rowBytes; ++n) {
            // add + old x keep stays within 255 in 16.16 fixed point, since add <= 255 k and keep = 1 - k.
            const std::uint32_t v = (static_cast<std::uint32_t>(old[n]) * keep[n] + add[n] + 0x8000u) >> 16;
            block[n] = static_cast<std::uint8_t>(v > 255u ? 255u : v);
        }
    }
    for (int i = 0; i < h; ++i)
        std::memcpy(static_cast<void*>(&wing[static_cast<std::size_t>(left + (bottom + i) * W)]),
                    &pBrushColors[static_cast<std::size_t>(i * w)],
                    static_cast<std::size_t>(w) * sizeof(Color32));
    pTexture->Apply();
    pUndoAction = true;
}

const Paint3D::StampTables& Paint3D::StampTablesFor() {
    StampTables& t = stampTables_;
    if (t.brush == pBrush.get() && t.version == pBrush->contentVersion() && t.strength == pBrushStrength &&
        t.colour.r == pColorPicked.r && t.colour.g == pColorPicked.g && t.colour.b == pColorPicked.b &&
        t.colour.a == pColorPicked.a)
        return t;
    // Per brush byte, in 16.16 fixed point: paint colour x coverage (in byte units) and the share of
    // the old byte kept, where coverage = brush alpha x strength. A stroke reuses them every frame;
    // fixed point keeps the per-pixel loop in integers, within 1/500 of a byte step of the float mix.
    const auto& brush = pBrush->pixels32();
    const float paint[4] = {pColorPicked.r, pColorPicked.g, pColorPicked.b, pColorPicked.a};
    t.add.resize(brush.size() * 4);
    t.keep.resize(brush.size() * 4);
    constexpr double kOne = 65536.0;
    for (std::size_t j = 0; j < brush.size(); ++j) {
        const double k = std::clamp(static_cast<double>(brush[j].a) / 255.0 * pBrushStrength, 0.0, 1.0);
        for (std::size_t c = 0; c < 4; ++c) {
            // max(0, p) first so that a NaN channel paints 0; a stored channel is 0..1 anyway.
            const double p = std::min(std::max(0.0, static_cast<double>(paint[c])), 1.0);
            t.add[4 * j + c] = static_cast<std::uint32_t>(std::lround(p * k * 255.0 * kOne));
            t.keep[4 * j + c] = static_cast<std::uint32_t>(std::lround((1.0 - k) * kOne));
        }
    }
    t.brush = pBrush.get();
    t.version = pBrush->contentVersion();
    t.strength = pBrushStrength;
    t.colour = pColorPicked;
    return t;
}

// --- Fills and pipette ------------------------------------------------------------------------

namespace {

// Pixels compared as one 32-bit word each (memcpy is how C++ allows it; it compiles to plain loads).
std::uint32_t Load(const Color32* p) {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The row a queued point was found from and the span filled there; 0 for the start point.
struct FillParent {
    std::int16_t left = 0, right = 0;
    std::int8_t dir = 0;
};

struct FillRun {
    Color32* px;
    int width;
    std::uint32_t ref;
    std::vector<Paint3D::Point>& queue;
    std::vector<FillParent>& parents;

    // One point for each run of reference pixels in row y over [l, r): the point's own scans reach
    // the rest of its run, so the region filled is the same as when every such neighbour is queued.
    void QueueRunStarts(int y, int l, int r, const FillParent& from) {
        const Color32* next = px + static_cast<std::ptrdiff_t>(y) * width;
        const std::uint64_t ref2 = (static_cast<std::uint64_t>(ref) << 32) | ref;
        bool inRun = false;
        int i = l;
        // Two pixels per step while both match or both differ, which is nearly everywhere.
        for (; i + 1 < r; i += 2) {
            std::uint64_t two;
            std::memcpy(&two, next + i, sizeof two);
            if (two == ref2) {
                if (!inRun) Push(i, y, from);
                inRun = true;
                continue;
            }
            const bool a = Load(next + i) == ref;
            const bool b = Load(next + i + 1) == ref;
            if (a && !inRun) Push(i, y, from);
            if (b && !a) Push(i + 1, y, from);
            inRun = b;
        }
        if (i < r && Load(next + i) == ref && !inRun) Push(i, y, from);
    }

    void Push(int x, int y, const FillParent& from) {
        queue.emplace_back(x, y);
        parents.push_back(from);
    }

    // The end of the run of reference pixels from x along the row (exclusive), two pixels a step.
    int RunEnd(const Color32* row, int x, int end) const {
        const std::uint64_t ref2 = (static_cast<std::uint64_t>(ref) << 32) | ref;
        for (; x + 1 < end; x += 2) {
            std::uint64_t two;
            std::memcpy(&two, row + x, sizeof two);
            if (two != ref2) break;
        }
        while (x < end && Load(row + x) == ref)
            ++x;
        return x;
    }
};

}  // namespace

void Paint3D::FloodFill(Texture2D& aTex, int aX, int aY, const Color& aFillColor) {
    const int width = aTex.width();
    const int height = aTex.height();
    if (aX < 0 || aX >= width || aY < 0 || aY >= height) {
        eng::Log::Warning("Paint3D: fill start outside the texture ignored");
        return;
    }
    Color32* const px = aTex.pixels32().data();
    const std::uint32_t ref = Load(px + aX + aY * width);
    const Color32 fillColour(aFillColor);
    const std::uint32_t fill = Load(&fillColour);
    // On 8-bit pixels "equal to the reference and not the fill colour" is the byte match with the
    // reference once the fill differs from it in bytes; when the two share their bytes the fill
    // cannot change a pixel at all.
    if (fill != ref) {
        static thread_local std::vector<Point> queue;
        static thread_local std::vector<FillParent> parents;
        queue.clear();
        parents.clear();
        queue.emplace_back(aX, aY);
        parents.push_back({});
        FillRun run{px, width, ref, queue, parents};
        for (std::size_t head = 0; head < queue.size(); ++head) {
            const Point p = queue[head];
            const FillParent parent = parents[head];
            const int y = p.y;
            Color32* const row = px + static_cast<std::ptrdiff_t>(y) * width;
            // Rightward from the point, then leftward from the pixel before it; a stale point
            // stops at once on its own, already filled pixel.
            const int r = run.RunEnd(row, p.x, width);
            if (r == p.x) continue;
            int l = p.x;
            while (l > 0 && Load(row + l - 1) == ref)
                --l;
            std::fill(row + l, row + r, fillColour);
            for (const int dir : {1, -1}) {
                const int ny = y + dir;
                if (ny < 0 || ny >= height) continue;
                const FillParent from{static_cast<std::int16_t>(l), static_cast<std::int16_t>(r),
                                      static_cast<std::int8_t>(dir)};
                if (parent.dir == -dir) {
                    // Back towards the row this point came from: its filled span holds no
                    // reference pixel any more, so only the parts beyond it are looked at.
                    run.QueueRunStarts(ny, l, std::min<int>(r, parent.left), from);
                    run.QueueRunStarts(ny, std::max<int>(l, parent.right), r, from);
                } else {
                    run.QueueRunStarts(ny, l, r, from);
                }
            }
        }
    }
    aTex.Apply();
}

void Paint3D::FillAll() {
    if (!pTexture) return;
    std::fill(pTexture->pixels32().begin(), pTexture->pixels32().end(), Color32(pColorPicked));
    pTexture->Apply();
}

void Paint3D::Sample(int x, int y) {
    if (!pTexture) return;
    // A hit on the last half pixel rounds to the width or height: it reads the last column or row.
    x = std::clamp(x, 0, pTexture->width() - 1);
    y = std::clamp(y, 0, pTexture->height() - 1);
    const Color c = pTexture->pixels32()[static_cast<std::size_t>(x + y * pTexture->width())];
    pColorPicked = c;
    pR = c.r;
    pG = c.g;
    pB = c.b;
}

eng::Vector2Int Paint3D::HitPixel(const eng::Vector2& uv) const {
    const int W = pTexture ? pTexture->width() : 1;
    const int H = pTexture ? pTexture->height() : 1;
    // nearbyint rounds halves to even in the default rounding mode.
    return {static_cast<int>(std::nearbyint(uv.x * static_cast<float>(W))),
            static_cast<int>(std::nearbyint(uv.y * static_cast<float>(H)))};
}

// --- Undo -------------------------------------------------------------------------------------

void Paint3D::SetTextures(Texture2D& nTex1, const Texture2D& nTex2) {
    // A restored wing can have another size than the copies made before it; follow it rather than
    // copy a mismatched block.
    if (nTex1.width() != nTex2.width() || nTex1.height() != nTex2.height())
        nTex1.Resize(nTex2.width(), nTex2.height());
    nTex1.pixels32() = nTex2.pixels32();
    nTex1.Apply();
}

void Paint3D::SaveUndo() {
    if (!pTexture || pUndoTextures.empty()) return;
    // Each slot takes the one before it: moving the textures down a slot and reusing the oldest
    // for the wing's copy gives the same contents as copying each slot in turn.
    std::rotate(pUndoTextures.rbegin(), pUndoTextures.rbegin() + 1, pUndoTextures.rend());
    SetTextures(*pUndoTextures[0], *pTexture);
}

void Paint3D::UndoPic() {
    if (!pTexture || pUndoTextures.empty()) return;
    SetTextures(*pTexture, *pUndoTextures[0]);
    // Each slot takes the one after it and the last keeps its content.
    std::rotate(pUndoTextures.begin(), pUndoTextures.begin() + 1, pUndoTextures.end());
    if (pUndoTextures.size() > 1)
        SetTextures(*pUndoTextures.back(), *pUndoTextures[pUndoTextures.size() - 2]);
}

// --- Palette ----------------------------------------------------------------------------------

int Paint3D::PaletteSide(int nectar) {
    const int n = nectar == 0 ? 1 : nectar;
    if (n >= kFullPaletteNectar) return kFullPaletteSide;
    const float t = static_cast<float>(n) / 127.0f * 3.1415927f * 0.3f;
    // Below 24 nectar the curve gives 0, which the scaling turns into one cell.
    return std::max(1, static_cast<int>((1.0f - std::cos(t)) * 127.0f));
}

void Paint3D::SetPalette(int nRange) {
    if (!pColorPickerTex) return;
    const int n = nRange == 0 ? 1 : nRange;
    if (n >= kFullPaletteNectar) {
        pPalette = std::make_shared<Texture2D>(pColorPickerTex->width(), pColorPickerTex->height(), false);
        pPalette->pixels32() = pColorPickerTex->pixels32();
        pPalette->filterMode = eng::FilterMode::Bilinear;
        pIsFullPalette = true;
    } else {
        const int side = PaletteSide(n);
        pPalette = ScaleTexture(*pColorPickerTex, side, side);
        pPalette->filterMode = eng::FilterMode::Point;
        pIsFullPalette = false;
    }
    pPalette->Apply();
}

void Paint3D::PickPalette(float mx, float my, float left, float top, float p) {
    if (!pPalette || p <= 0) return;
    const int pw = pPalette->width();
    const int ph = pPalette->height();
    const float u = (mx - left) / p;
    const float v = -(my - top) / p;
    // The drawn square's top is the image's last row. Its very bottom (and right) edge would be
    // one row (column) past the image: those picks take the edge cell.
    const int column = std::clamp(static_cast<int>(u * static_cast<float>(pw)), 0, pw - 1);
    const int row = std::clamp(ph - 1 - std::abs(static_cast<int>(v * static_cast<float>(ph))), 0, ph - 1);
    const Color c = pPalette->pixels32()[static_cast<std::size_t>(column + row * pw)];
    pColorPicked = c;
    pR = c.r;
    pG = c.g;
    pB = c.b;
}

// --- Stored wing image ------------------------------------------------------------------------

bool Paint3D::SaveImageToPrefs() {
    if (!pTexture) return false;
    const auto png = pTexture->EncodeToPNG();
    if (png.empty()) {
        eng::Log::Warning("Paint3D: the wing could not be encoded; the stored wing is kept");
        return false;
    }
    return eng::Prefs::SetString(kDatumKey, eng::Base64::Encode(png));
}

bool Paint3D::GetImageFromPrefs() {
    if (!pTexture) return false;
    const std::string text = eng::Prefs::GetString(kDatumKey);
    if (text.empty()) return false;
    std::vector<std::uint8_t> bytes;
    if (!eng::Base64::Decode(text, bytes)) {
        eng::Log::Warning("Paint3D: the stored wing is not base64; keeping the default wing");
        return false;
    }
    if (eng::DetectImageFormat(bytes) != eng::ImageFormat::Png) {
        eng::Log::Warning("Paint3D: the stored wing is not a PNG; keeping the default wing");
        return false;
    }
    // LoadImage refuses damaged or oversized pictures and leaves the texture untouched.
    if (!pTexture->LoadImage(bytes)) {
        eng::Log::Warning("Paint3D: the stored wing could not be read; keeping the default wing");
        return false;
    }
    pTexture->Apply();
    const int w = pTexture->width(), h = pTexture->height();
    if (w > kMaxStoredWingSide || h > kMaxStoredWingSide || w != h) {
        TextureRef reduced = ScaleTexture(*pTexture, kMaxStoredWingSide, kMaxStoredWingSide);
        reduced->name = pTexture->name;
        if (pBodyRenderer)
            if (auto material = pBodyRenderer->sharedMaterial()) material->SetMainTexture(reduced);
        if (GameScript::gThis && GameScript::gThis->pMyTexture == pTexture)
            GameScript::gThis->pMyTexture = reduced;
        pTexture = reduced;
        SaveImageToPrefs();
    }
    return true;
}

// --- Mixing -----------------------------------------------------------------------------------

Paint3D::TextureRef Paint3D::MixWings(const Texture2D& a, const Texture2D& b, MixMode mode) {
    TextureRef scaled;
    const Texture2D* partner = &b;
    // The partner's pixels are read with this wing's indices, so bring them to this wing's size.
    if (b.width() != a.width() || b.height() != a.height()) {
        scaled = ScaleTexture(b, a.width(), a.height());
        partner = scaled.get();
    }
    auto result = std::make_shared<Texture2D>(a.width(), a.height(), true);
    const auto& A = a.pixels32();
    const auto& B = partner->pixels32();
    auto& out = result->pixels32();
    for (std::size_t i = 0; i < A.size(); ++i) {
        const Color x = A[i];
        const Color y = B[i];
        Color mixed;
        switch (mode) {
            case MixMode::Blend:
                mixed = x + (y - x) * 0.5f;
                break;
            case MixMode::Additive:
                mixed = x + y;
                break;
            case MixMode::Subtractive:
                mixed = x - y;
                break;
            case MixMode::Multiply:
                mixed = x * y;
                break;
        }
        out[i] = Color32(mixed);  // stored values clamp to 0..1, alpha included
    }
    result->Apply();
    return result;
}

}  // namespace game
