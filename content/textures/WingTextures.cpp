// Wing pictures drawn per pixel in wing coordinates (span, chord), so veins and margins follow the
// layout of WingLayout.h whatever wing shape wears them.
#include "content/textures/WingTextures.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/textures/PixelPainter.h"
#include "content/textures/WingLayout.h"
#include "engine/render/Texture2D.h"

namespace content {
namespace {

using eng::Color;

const Color kOrange{0.98f, 0.55f, 0.12f, 1};
const Color kDeepOrange{0.86f, 0.36f, 0.06f, 1};
const Color kVein{0.12f, 0.07f, 0.05f, 1};
const Color kSpot{0.99f, 0.95f, 0.82f, 1};
const Color kVelvet{0.16f, 0.11f, 0.14f, 1};
const Color kVelvetLight{0.30f, 0.22f, 0.26f, 1};

// Wing coordinates as seen from the hinge: reach 0..1 and direction (radians, -pi/2 leading edge,
// 0 the tip, +pi/2 trailing edge), the polar form the wing outlines are drawn in.
struct Polar {
    float reach, angle;
};

Polar ToPolar(float span, float chord) {
    const float across = (chord - 0.5f) * 2.0f;
    return {std::hypot(span, across), std::atan2(across, std::max(span, 1e-4f))};
}

// Distance (in reach units) from the nearest of `veins` veins fanning out from the hinge.
float VeinDistance(const Polar& p, int veins) {
    const float step = 3.14159265f / static_cast<float>(veins + 1);
    const float k = std::round((p.angle + 1.5707963f) / step);
    return std::fabs(p.angle + 1.5707963f - k * step) * p.reach;
}

Color WingColour(float span, float chord, int veins) {
    const Polar p = ToPolar(span, chord);
    // Warm orange deepening toward the hinge.
    Color c = Color::Lerp(kDeepOrange, kOrange, std::clamp(p.reach * 2.0f, 0.0f, 1.0f));
    if (p.reach > 0.15f && VeinDistance(p, veins) < 0.004f + 0.008f * p.reach) c = kVein;
    // A dark margin with two rows of pale spots, following the outlines' reach.
    if (p.reach > 0.78f) c = kVein;
    const int spots = veins + 2;
    for (int row = 0; row < 2; ++row) {
        const float ring = row == 0 ? 0.84f : 0.93f;
        const float radius = row == 0 ? 0.035f : 0.022f;
        for (int i = 0; i < spots; ++i) {
            const float a = -1.45f + 2.9f * (static_cast<float>(i) + 0.5f) / static_cast<float>(spots);
            const float sx = ring * std::cos(a), sy = 0.5f + 0.5f * ring * std::sin(a);
            if (std::hypot(span - sx, (chord - sy) * 2.0f) < radius) c = kSpot;
        }
    }
    return c;
}

Color BodyColour(float u, float v) {
    // Soft rings along the body so it reads as segmented velvet.
    const float ring = 0.5f + 0.5f * std::sin(v * 40.0f);
    return Color::Lerp(kVelvet, kVelvetLight, 0.25f * ring + 0.15f * std::sin(u * 9.0f));
}

template <class WingShade>
std::shared_ptr<eng::Texture2D> DrawWingPicture(const char* name, WingShade wingShade) {
    PixelPainter painter(kWingTextureSize, kWingTextureSize);
    painter.Shade([&](float u, float v) {
        if (v >= kFrontWingArea.v0)
            return wingShade((u - kFrontWingArea.u0) / (kFrontWingArea.u1 - kFrontWingArea.u0),
                             (kFrontWingArea.v1 - v) / (kFrontWingArea.v1 - kFrontWingArea.v0), 6);
        if (u < kRearWingArea.u1)
            return wingShade(u / kRearWingArea.u1,
                             (kRearWingArea.v1 - v) / (kRearWingArea.v1 - kRearWingArea.v0), 7);
        return BodyColour(u, v);
    });
    // Painting reads and writes single pixels: no mip chain, so what is painted is what is shown.
    return painter.ToTexture(name, false);
}

}  // namespace

std::shared_ptr<eng::Texture2D> MakeDefaultWingTexture() {
    // Painted once: every butterfly is made with this picture (a remote one the moment its player
    // joins), and painting it takes milliseconds. Each call still gets a texture of its own to paint.
    static const std::vector<eng::Color32> painted =
        DrawWingPicture("Textures/Wing/Default", WingColour)->pixels32();
    auto texture = std::make_shared<eng::Texture2D>(kWingTextureSize, kWingTextureSize, false);
    texture->name = "Textures/Wing/Default";
    texture->pixels32() = painted;
    texture->Apply();
    return texture;
}

std::shared_ptr<eng::Texture2D> MakeBlankWingTexture() {
    return DrawWingPicture("Textures/Wing/Blank", [](float, float, int) { return Color::white(); });
}

std::shared_ptr<eng::Texture2D> MakeColourPicker() {
    PixelPainter painter(128, 128);
    painter.Shade([](float u, float v) {
        const float hue = std::fmod(u + 0.58f, 1.0f);
        const Color pure = Color::HSVToRGB(hue, 1.0f, 1.0f);
        if (v < 0.5f) return Color::Lerp(Color(0.08f, 0.06f, 0.05f, 1), pure, v * 2.0f);
        return Color::Lerp(pure, Color(1, 0.98f, 0.94f, 1), (v - 0.5f) * 2.0f);
    });
    auto texture = painter.ToTexture("Textures/Wing/ColourPicker", false);
    return texture;
}

}  // namespace content
