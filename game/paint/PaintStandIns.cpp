// Plain procedural pictures for the painting window until the butterfly template brings its own:
// brushes, the colour picker, tool icons, button backgrounds and a default wing.
#include "game/paint/PaintStandIns.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Resources.h"
#include "engine/math/Color.h"
#include "engine/math/Color32.h"
#include "engine/render/Texture2D.h"
#include "game/paint/Paint3D.h"

namespace game {
namespace {

using eng::Color;
using eng::Color32;
using Coverage = std::function<float(float x, float y)>;  // 0..1 over the picture's unit square

// An S-shaped ramp from 0 at edge0 to 1 at edge1, level at both ends so that fades show no hard
// line. The edges must differ, since their difference is the divisor. Smooth(0, 0.5, 0.25) has t =
// 0.5 and gives 0.5.
float Smooth(float edge0, float edge1, float v) {
    const float t = std::clamp((v - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Distance from p to the segment a-b, all in unit-square coordinates.
float Segment(float px, float py, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    // t is the nearest point's place along the segment. Clamping it to 0..1 measures from the end
    // points beyond the ends, which gives strokes round caps. The two ends must differ, or the
    // divisor is zero.
    const float t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(px - ax - t * dx, py - ay - t * dy);
}

// A glyph: colour where the coverage is, transparent elsewhere. y grows upward, as rows do.
Paint3D::TextureRef Glyph(int side, const Color& colour, const Coverage& coverage) {
    auto t = std::make_shared<eng::Texture2D>(side, side, false);
    t->wrapMode = eng::TextureWrapMode::Clamp;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Sampled at the texel's centre, so a shape centred on 0.5 comes out symmetrical. At
            // side 64 the first sample lies at 0.0078 and the last at 0.9922.
            const float a = coverage((x + 0.5f) / side, (y + 0.5f) / side);
            t->pixels32()[static_cast<std::size_t>(x + y * side)] =
                Color32(Color(colour.r, colour.g, colour.b, a));
        }
    t->Apply();
    return t;
}

// Takes the distance to the nearest segment, so joined segments merge without a seam. Coverage is
// full up to half the width and fades out over a further 0.03: width 0.1 is solid to 0.05 and gone
// at 0.08. The segments move into the closure, which therefore outlives the call.
Coverage Stroke(std::vector<std::array<float, 4>> segments, float width) {
    return [segments = std::move(segments), width](float x, float y) {
        // Far beyond any distance in the unit square, so an empty list of segments draws nothing.
        float d = 1e9f;
        for (const auto& s : segments)
            d = std::min(d, Segment(x, y, s[0], s[1], s[2], s[3]));
        return 1.0f - Smooth(width * 0.5f, width * 0.5f + 0.03f, d);
    };
}

// Measures how far the point is from the circle line itself, inward or outward. Radius 0.24 with
// width 0.08 is solid from 0.20 to 0.28 and fades for 0.03 on both sides.
Coverage Ring(float cx, float cy, float r, float width) {
    return [=](float x, float y) {
        const float d = std::abs(std::hypot(x - cx, y - cy) - r);
        return 1.0f - Smooth(width * 0.5f, width * 0.5f + 0.03f, d);
    };
}

// The fade lies outside r, so a radius of 0.45 reaches to 0.48 and still fits inside the picture.
Coverage Disc(float cx, float cy, float r) {
    return [=](float x, float y) { return 1.0f - Smooth(r, r + 0.03f, std::hypot(x - cx, y - cy)); };
}

// Hard edges without a fade: the sides are parallel to the texel rows and columns, so they show no
// steps.
Coverage Box(float x0, float y0, float x1, float y1) {
    return [=](float x, float y) { return (x >= x0 && x <= x1 && y >= y0 && y <= y1) ? 1.0f : 0.0f; };
}

// Takes the largest coverage, not the sum, so overlapping parts stay within 0..1 and their soft
// rims do not add up to a brighter seam. Without parts the result is 0.
Coverage Union(std::vector<Coverage> parts) {
    return [parts = std::move(parts)](float x, float y) {
        float a = 0;
        for (const auto& p : parts)
            a = std::max(a, p(x, y));
        return a;
    };
}

const Color kInk(0.16f, 0.13f, 0.22f, 1);

}  // namespace

// Every brush is plain white, and its shape is in the alpha alone. The soft one reaches half
// coverage at 0.25 from the centre and zero at 0.5, just at the middle of each side, so it is not
// cut off by the border.
std::vector<Paint3D::TextureRef> PaintStandIns::Brushes() {
    return {
        // Soft round: full in the middle, fading to the rim (the default brush; 0.3 of it is 76).
        Glyph(256, Color::white(),
              [](float x, float y) { return 1.0f - Smooth(0.0f, 0.5f, std::hypot(x - 0.5f, y - 0.5f)); }),
        Glyph(128, Color::white(), Disc(0.5f, 0.5f, 0.45f)),
        Glyph(128, Color::white(), Box(0.1f, 0.1f, 0.9f, 0.9f)),
        // A slanted streak, so rotation shows.
        Glyph(128, Color::white(), Stroke({{0.15f, 0.3f, 0.85f, 0.7f}}, 0.18f)),
        // Speckles.
        Glyph(128, Color::white(),
              Union({Disc(0.3f, 0.3f, 0.12f), Disc(0.7f, 0.35f, 0.1f), Disc(0.45f, 0.72f, 0.14f),
                     Disc(0.78f, 0.78f, 0.07f)})),
    };
}

Paint3D::TextureRef PaintStandIns::ColourPicker() {
    // Hue along x; from the bottom row up: full colour, paling to white, then darkening to black.
    constexpr int kSide = 128;
    auto t = std::make_shared<eng::Texture2D>(kSide, kSide, false);
    t->wrapMode = eng::TextureWrapMode::Clamp;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            // Divided by the full side, so the last column has hue 127/128 and does not repeat the
            // red of the first. The row below is divided by kSide - 1 instead, so that the top row
            // reaches exactly 1.
            const float h = static_cast<float>(x) / kSide;
            const float v = static_cast<float>(y) / (kSide - 1);
            // Both halves meet at saturation 0.2, since 1 - 0.5 * 1.6 = 0.2, so there is no
            // visible step at the middle. Above it saturation falls to 0 while brightness falls
            // from 1 to 0.05, which makes the top row a very dark grey.
            const Color c =
                v < 0.5f ? Color::HSVToRGB(h, 1.0f - v * 1.6f, 1.0f)
                         : Color::HSVToRGB(h, 0.2f * (1.0f - (v - 0.5f) * 2.0f), 1.0f - (v - 0.5f) * 1.9f);
            t->pixels32()[static_cast<std::size_t>(x + y * kSide)] = Color32(c);
        }
    t->Apply();
    return t;
}

// The position in the list ties an icon to its mode, and Equip compares the list's length with
// pModes. A new mode therefore needs its icon here at the same place. In the coordinates y grows
// upward, so 0.9 is near the top.
std::vector<Paint3D::TextureRef> PaintStandIns::ToolIcons() {
    constexpr int kSide = 64;
    return {
        // paint: a brush handle with a round tip
        Glyph(kSide, kInk, Union({Stroke({{0.35f, 0.4f, 0.85f, 0.9f}}, 0.1f), Disc(0.28f, 0.3f, 0.16f)})),
        // fill: a tipped bucket with a drop
        Glyph(kSide, kInk,
              Union({Stroke({{0.2f, 0.55f, 0.5f, 0.85f},
                             {0.5f, 0.85f, 0.8f, 0.55f},
                             {0.8f, 0.55f, 0.5f, 0.25f},
                             {0.5f, 0.25f, 0.2f, 0.55f}},
                            0.08f),
                     Disc(0.82f, 0.22f, 0.09f)})),
        // fill all: a solid square
        Glyph(kSide, kInk, Box(0.18f, 0.18f, 0.82f, 0.82f)),
        // pipette: a slanted dropper
        Glyph(kSide, kInk, Union({Stroke({{0.2f, 0.2f, 0.65f, 0.65f}}, 0.08f), Disc(0.74f, 0.74f, 0.13f)})),
        // move: four-way arrows
        Glyph(kSide, kInk,
              Stroke({{0.5f, 0.12f, 0.5f, 0.88f},
                      {0.12f, 0.5f, 0.88f, 0.5f},
                      {0.5f, 0.88f, 0.4f, 0.76f},
                      {0.5f, 0.88f, 0.6f, 0.76f},
                      {0.5f, 0.12f, 0.4f, 0.24f},
                      {0.5f, 0.12f, 0.6f, 0.24f},
                      {0.12f, 0.5f, 0.24f, 0.6f},
                      {0.12f, 0.5f, 0.24f, 0.4f},
                      {0.88f, 0.5f, 0.76f, 0.6f},
                      {0.88f, 0.5f, 0.76f, 0.4f}},
                     0.07f)),
        // zoom: a magnifier
        Glyph(kSide, kInk,
              Union({Ring(0.42f, 0.58f, 0.24f, 0.08f), Stroke({{0.6f, 0.4f, 0.85f, 0.15f}}, 0.1f)})),
    };
}

// Follows the same rule as the tool icons, against pModesAdmin: one picture per mode, in the same
// order.
std::vector<Paint3D::TextureRef> PaintStandIns::ActionIcons() {
    constexpr int kSide = 64;
    return {
        // save: a tick
        Glyph(kSide, Color(0.1f, 0.5f, 0.2f, 1),
              Stroke({{0.18f, 0.5f, 0.4f, 0.25f}, {0.4f, 0.25f, 0.85f, 0.8f}}, 0.11f)),
        // close: a cross
        Glyph(kSide, Color(0.7f, 0.15f, 0.15f, 1),
              Stroke({{0.22f, 0.22f, 0.78f, 0.78f}, {0.22f, 0.78f, 0.78f, 0.22f}}, 0.11f)),
        // undo: a hook arrow
        Glyph(kSide, kInk,
              Union({Ring(0.55f, 0.45f, 0.25f, 0.09f),
                     Stroke({{0.3f, 0.45f, 0.18f, 0.6f}, {0.3f, 0.45f, 0.42f, 0.6f}}, 0.09f)})),
    };
}

// The strength picture is a band between a quarter and three quarters of the height, whose alpha
// equals x, so it grows from clear at the left to solid at the right.
std::array<Paint3D::TextureRef, 3> PaintStandIns::SliderIcons() {
    constexpr int kSide = 64;
    return {
        Glyph(kSide, kInk, Union({Disc(0.3f, 0.5f, 0.1f), Disc(0.68f, 0.5f, 0.22f)})),             // size
        Glyph(kSide, kInk, [](float x, float y) { return (y < 0.75f && y > 0.25f) ? x : 0.0f; }),  // strength
        Glyph(kSide, kInk, Union({Ring(0.5f, 0.5f, 0.28f, 0.08f), Disc(0.78f, 0.5f, 0.1f)})),      // rotation
    };
}

std::array<Paint3D::TextureRef, 3> PaintStandIns::ButtonBackgrounds() {
    const auto rounded = [](const Color& top, const Color& bottom) {
        constexpr int kSide = 32;
        auto t = std::make_shared<eng::Texture2D>(kSide, kSide, false);
        t->wrapMode = eng::TextureWrapMode::Clamp;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const float fx = (x + 0.5f) / kSide, fy = (y + 0.5f) / kSide;
                // How far the texel lies outside an inner square reaching 0.36 from the centre;
                // inside it the value is 0. Taking the length of both excesses rounds the corners.
                // At side 32 the outermost texel has an excess of 0.124: halfway along a side that
                // leaves about a third of the alpha, while in a corner the length is 0.176 and the
                // texel is clear.
                const float dx = std::max(std::abs(fx - 0.5f) - 0.36f, 0.0f);
                const float dy = std::max(std::abs(fy - 0.5f) - 0.36f, 0.0f);
                const float a = 1.0f - Smooth(0.1f, 0.14f, std::hypot(dx, dy));
                Color c = Color::Lerp(bottom, top, fy);
                // Replaces the blended alpha, which is 1 for all the colours passed in, with the
                // rounded shape.
                c.a = a;
                t->pixels32()[static_cast<std::size_t>(x + y * kSide)] = Color32(c);
            }
        t->Apply();
        return t;
    };
    // The pressed button is darker at the top than at the bottom, the reverse of the other two,
    // which makes it look pushed in.
    return {rounded(Color(0.98f, 0.95f, 0.88f, 1), Color(0.86f, 0.82f, 0.74f, 1)),
            rounded(Color(1.0f, 0.98f, 0.8f, 1), Color(0.95f, 0.88f, 0.62f, 1)),
            rounded(Color(0.8f, 0.72f, 0.5f, 1), Color(0.92f, 0.84f, 0.6f, 1))};
}

Paint3D::TextureRef PaintStandIns::Backdrop() {
    auto t = std::make_shared<eng::Texture2D>(4, 4, false);
    // One flat colour, so a few texels are enough at whatever size it is drawn. Alpha 235 of 255
    // is about 92 percent cover.
    std::fill(t->pixels32().begin(), t->pixels32().end(), Color32(22, 20, 28, 235));
    t->Apply();
    return t;
}

Paint3D::TextureRef PaintStandIns::DefaultWing(int side) {
    // Warm yellow wings with darker veins and a pair of eye spots per wing quarter.
    auto t = std::make_shared<eng::Texture2D>(side, side, true);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Doubling and keeping the fraction repeats the same pattern in all four quarters. At
            // side 256, x = 160 gives 1.25 and so u = 0.25.
            const float u = std::fmod(2.0f * x / side, 1.0f), v = std::fmod(2.0f * y / side, 1.0f);
            Color c = Color::Lerp(Color(1.0f, 0.82f, 0.3f, 1), Color(0.95f, 0.55f, 0.15f, 1), v);
            const float vein = std::abs(std::sin((u * 5 + v * 1.5f) * 3.1415927f));
            if (vein < 0.06f) c = Color(0.35f, 0.2f, 0.1f, 1);
            // Drawn after the veins so that the spot covers them: dark within 0.06 of its centre,
            // blue from there to 0.12.
            const float eye = std::hypot(u - 0.62f, v - 0.58f);
            if (eye < 0.12f) c = eye < 0.06f ? Color(0.1f, 0.1f, 0.2f, 1) : Color(0.3f, 0.55f, 0.9f, 1);
            t->pixels32()[static_cast<std::size_t>(x + y * side)] = Color32(c);
        }
    t->Apply();
    return t;
}

Paint3D::TextureRef PaintStandIns::BlankWing(int side) {
    auto t = std::make_shared<eng::Texture2D>(side, side, true);
    std::fill(t->pixels32().begin(), t->pixels32().end(), Color32(255, 255, 255, 255));
    return t;
}

namespace {

Paint3D::TextureRef Loaded(const std::string& path) {
    return eng::Resources::Has(path) ? eng::Resources::Load<eng::Texture2D>(path) : nullptr;
}

// The numbered pictures path0, path1, ... while they exist, at most `count`.
std::vector<Paint3D::TextureRef> LoadedSet(const std::string& folder, int count) {
    std::vector<Paint3D::TextureRef> set;
    for (int i = 0; i < count; ++i) {
        auto texture = Loaded(folder + std::to_string(i));
        // The first gap ends the set, so the numbering has to be unbroken: with 0, 1 and 3
        // registered only two pictures are taken.
        if (!texture) break;
        set.push_back(std::move(texture));
    }
    return set;
}

}  // namespace

// For each asset the order is what the field already holds, then the content's picture, then the
// drawn one, so the tests must stay in this sequence. Filled fields are kept, apart from the two
// icon lists, which are also replaced when their length does not match their modes.
void PaintStandIns::Equip(Paint3D& paint) {
    // The game's own pictures where the content has registered them, plain ones elsewhere.
    if (paint.pBrushes.empty()) paint.pBrushes = LoadedSet("Textures/Brushes/", 16);
    if (paint.pBrushes.empty()) paint.pBrushes = Brushes();
    if (!paint.pColorPickerTex) paint.pColorPickerTex = Loaded("Textures/Wing/ColourPicker");
    if (!paint.pColorPickerTex) paint.pColorPickerTex = ColourPicker();
    if (paint.pIcons.empty()) paint.pIcons = LoadedSet("Textures/Tools/", 6);
    // Tests the length and not just emptiness: icons are matched to modes by position, so five
    // pictures for six modes would leave one without. The drawn set then replaces the whole list,
    // and the two styles are not mixed.
    if (paint.pIcons.size() != paint.pModes.size()) paint.pIcons = ToolIcons();
    if (paint.pIconsAdmin.empty()) paint.pIconsAdmin = LoadedSet("Textures/Actions/", 3);
    if (paint.pIconsAdmin.size() != paint.pModesAdmin.size()) paint.pIconsAdmin = ActionIcons();
    auto sliders = LoadedSet("Textures/Sliders/", 3);
    // A partial set is dropped as a whole, which also makes the indices 0 to 2 below valid.
    if (sliders.size() != 3) {
        const auto plain = SliderIcons();
        sliders.assign(plain.begin(), plain.end());
    }
    if (!paint.pTexSize) paint.pTexSize = sliders[0];
    if (!paint.pTexStrength) paint.pTexStrength = sliders[1];
    if (!paint.pTexRotation) paint.pTexRotation = sliders[2];
    // Button backgrounds are not looked up in the content; only the template can bring others.
    const auto buttons = ButtonBackgrounds();
    if (!paint.pSmallButtonTex) paint.pSmallButtonTex = buttons[0];
    if (!paint.pSmallButtonOverTex) paint.pSmallButtonOverTex = buttons[1];
    if (!paint.pSmallButtonDownTex) paint.pSmallButtonDownTex = buttons[2];
    if (!paint.pBlackBlank) paint.pBlackBlank = Loaded("Textures/BlackBlank");
    if (!paint.pBlackBlank) paint.pBlackBlank = Backdrop();
    if (!paint.pBlank) paint.pBlank = Loaded("Textures/Wing/Blank");
    if (!paint.pBlank) paint.pBlank = BlankWing(256);
    if (!paint.pPhotoButton) paint.pPhotoButton = Loaded("Textures/Icons/photo");
    if (!paint.pStampPhotoTexture) paint.pStampPhotoTexture = Loaded("Textures/PhotoStamp");
    if (!paint.pPhotoAudio && eng::Resources::Has("Sounds/Shutter"))
        paint.pPhotoAudio = eng::Resources::Load<eng::AudioClip>("Sounds/Shutter");
}

}  // namespace game
