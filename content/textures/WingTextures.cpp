// Wing pictures drawn per pixel in wing coordinates (span, chord), so veins and margins follow the
// layout of WingLayout.h whatever wing shape wears them.
#include "content/textures/WingTextures.h"

#include <algorithm>
#include <cmath>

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

// Distance (in span/chord units) from the nearest vein: veins fan out from the root.
float VeinDistance(float span, float chord, int veins) {
    const float angle = std::atan2(chord - 0.5f, std::max(span, 1e-3f));
    const float step = 1.6f / static_cast<float>(veins);
    const float k = std::round((angle + 0.8f) / step);
    const float nearest = k * step - 0.8f;
    return std::fabs(angle - nearest) * std::hypot(span, chord - 0.5f);
}

Color WingColour(float span, float chord, int veins) {
    // Warm centre deepening to the root, a dark margin at the outer edge.
    Color c = Color::Lerp(kDeepOrange, kOrange, std::clamp(span * 1.8f, 0.0f, 1.0f));
    const float edge = std::max(span, std::fabs(chord - 0.5f) * 1.6f);
    if (VeinDistance(span, chord, veins) < 0.012f + 0.01f * span) c = kVein;
    if (edge > 0.80f) c = kVein;
    // Pale spots in two rows along the margin.
    for (int row = 0; row < 2; ++row) {
        const float r = row == 0 ? 0.88f : 0.95f;
        for (int i = 0; i < 7; ++i) {
            const float a = -0.7f + 1.4f * (static_cast<float>(i) + 0.5f) / 7.0f;
            const float sx = r * std::cos(a), sy = 0.5f + r * std::sin(a) / 1.6f;
            if (std::hypot(span - sx, chord - sy) < (row == 0 ? 0.028f : 0.018f)) c = kSpot;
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
                             (kFrontWingArea.v1 - v) / (kFrontWingArea.v1 - kFrontWingArea.v0), 9);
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
    return DrawWingPicture("Textures/Wing/Default", WingColour);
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
