// Color: conversions between RGB and hue/saturation/value.
#include "engine/math/Color.h"

#include <cmath>

namespace eng {

// Converts between RGB and hue, saturation and value by splitting the colour wheel into six
// sectors. RGBToHSV picks the sector from the largest channel, and HSVToRGB uses the sector to
// decide which channels get the full, lowest and blended levels.
void Color::RGBToHSV(const Color& rgb, float& h, float& s, float& v) {
    const float maxC = rgb.maxColorComponent();
    const float minC = Mathf::Min(Mathf::Min(rgb.r, rgb.g), rgb.b);
    const float delta = maxC - minC;
    v = maxC;
    s = maxC > 0.0f ? delta / maxC : 0.0f;
    if (delta <= 0.0f) {
        h = 0.0f;  // grey: hue is undefined, report red
        return;
    }
    float sector;
    if (maxC == rgb.r) {
        sector = (rgb.g - rgb.b) / delta;
    } else if (maxC == rgb.g) {
        sector = 2.0f + (rgb.b - rgb.r) / delta;
    } else {
        sector = 4.0f + (rgb.r - rgb.g) / delta;
    }
    // Hues between magenta and red come out negative and are wrapped: (1, 0, 1) gives sector -1,
    // so h is 5/6.
    h = Mathf::Repeat(sector / 6.0f, 1.0f);
}

Color Color::HSVToRGB(float h, float s, float v) {
    h = Mathf::Repeat(h, 1.0f);
    s = Mathf::Clamp01(s);
    v = Mathf::Clamp01(v);
    const float scaled = h * 6.0f;
    const int sector = static_cast<int>(std::floor(scaled)) % 6;
    // Position inside the sector: h = 0.25 gives scaled 1.5, sector 1 and f 0.5, so with s = v = 1
    // the result is (0.5, 1, 0).
    const float f = scaled - std::floor(scaled);
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * f);
    const float t = v * (1.0f - s * (1.0f - f));
    switch (sector) {
        case 0:
            return {v, t, p};
        case 1:
            return {q, v, p};
        case 2:
            return {p, v, t};
        case 3:
            return {p, q, v};
        case 4:
            return {t, p, v};
        default:
            return {v, p, q};
    }
}

}  // namespace eng
