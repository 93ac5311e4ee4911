// Color: a linear RGBA colour with float channels, normally 0..1 (values above 1 are allowed for HDR).
#pragma once

#include <stdexcept>

#include "engine/math/Mathf.h"
#include "engine/math/Vector4.h"

namespace eng {

// Holds four float channels and the arithmetic on them. The operators and both Lerps treat alpha
// like the other channels and clamp no result, so values can leave 0..1. Lerp limits t and passes
// on to LerpUnclamped, which is built from the operators. All but the HSV conversions can run at
// compile time.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    // Explicit, so a Vector4 never turns into a colour unnoticed; x, y, z, w map to r, g, b, a.
    explicit constexpr Color(const Vector4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
    explicit constexpr operator Vector4() const { return {r, g, b, a}; }

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    // Slightly warmer than pure (1, 1, 0): the channels are 255, 235 and 4 out of 255.
    static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
    static constexpr Color cyan() { return {0, 1, 1, 1}; }
    static constexpr Color magenta() { return {1, 0, 1, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    static constexpr Color grey() { return gray(); }
    // Transparent black, so a Lerp from clear to white is half grey at t = 0.5, not just half
    // transparent.
    static constexpr Color clear() { return {0, 0, 0, 0}; }

    // A bad index throws at run time and fails to compile in a constant expression.
    constexpr float& operator[](int i) {
        switch (i) {
            case 0:
                return r;
            case 1:
                return g;
            case 2:
                return b;
            case 3:
                return a;
            default:
                throw std::out_of_range("Color index out of range");
        }
    }
    // Reuses the switch above. The cast does no harm because the channel is only read and returned
    // by value.
    constexpr float operator[](int i) const { return const_cast<Color&>(*this)[i]; }

    // Perceived brightness (Rec. 601 weights).
    constexpr float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    // Alpha is left out; RGBToHSV uses this as the value.
    constexpr float maxColorComponent() const { return Mathf::Max(Mathf::Max(r, g), b); }

    friend constexpr Color operator+(const Color& x, const Color& y) {
        return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
    }
    // Alpha is subtracted too: white minus black has alpha 0.
    friend constexpr Color operator-(const Color& x, const Color& y) {
        return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
    }
    friend constexpr Color operator*(const Color& x, const Color& y) {
        return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
    }
    // Scales alpha as well, so halving an opaque colour also makes it half transparent.
    friend constexpr Color operator*(const Color& c, float s) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }
    friend constexpr Color operator*(float s, const Color& c) { return c * s; }
    // There is no check for s = 0; the channels then become infinite or NaN.
    friend constexpr Color operator/(const Color& c, float s) { return {c.r / s, c.g / s, c.b / s, c.a / s}; }
    constexpr Color& operator+=(const Color& o) { return *this = *this + o; }
    constexpr Color& operator-=(const Color& o) { return *this = *this - o; }
    constexpr Color& operator*=(const Color& o) { return *this = *this * o; }
    constexpr Color& operator*=(float s) { return *this = *this * s; }
    // Approximate: squared distance of the four channels below 1e-10.
    friend constexpr bool operator==(const Color& x, const Color& y) {
        // A single channel off by 0.000005 still counts as equal, one off by 0.00002 does not.
        // Equality is therefore not transitive, and a NaN channel makes a colour unequal even to
        // itself.
        const Color d = x - y;
        return d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a < 1e-10f;
    }

    static constexpr Color LerpUnclamped(const Color& x, const Color& y, float t) { return x + (y - x) * t; }
    static constexpr Color Lerp(const Color& x, const Color& y, float t) {
        return LerpUnclamped(x, y, Mathf::Clamp01(t));
    }

    // Hue, saturation and value, each in 0..1 (hue 0 and 1 are red). Alpha is not involved.
    static void RGBToHSV(const Color& rgb, float& h, float& s, float& v);
    // Opaque colour from hue (wrapped into 0..1), saturation and value (clamped to 0..1).
    static Color HSVToRGB(float h, float s, float v);
};

}  // namespace eng
