// Color32: an RGBA colour with one byte per channel, the layout of image pixels and vertex colours.
#pragma once

#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "engine/math/Color.h"
#include "engine/math/Mathf.h"

namespace eng {

struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_ = 255)
        : r(r_), g(g_), b(b_), a(a_) {}
    // Each channel is clamped to 0..1 (NaN counts as 0) and rounded to the nearest byte.
    constexpr Color32(const Color& c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}
    // Byte / 255 per channel.
    constexpr operator Color() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

    constexpr std::uint8_t& operator[](int i) {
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
                throw std::out_of_range("Color32 index out of range");
        }
    }
    constexpr std::uint8_t operator[](int i) const { return const_cast<Color32&>(*this)[i]; }

    friend constexpr bool operator==(const Color32&, const Color32&) = default;

    // Channel-wise interpolation rounded to the nearest byte; t clamped.
    static constexpr Color32 Lerp(const Color32& x, const Color32& y, float t) {
        return LerpUnclamped(x, y, Mathf::Clamp01(t));
    }
    // t outside 0..1 extrapolates and saturates at 0 and 255.
    static constexpr Color32 LerpUnclamped(const Color32& x, const Color32& y, float t) {
        return {LerpByte(x.r, y.r, t), LerpByte(x.g, y.g, t), LerpByte(x.b, y.b, t), LerpByte(x.a, y.a, t)};
    }

    static constexpr std::uint8_t ToByte(float f) {
        const float c = f > 0.0f ? (f < 1.0f ? f : 1.0f) : 0.0f;  // NaN fails f > 0 and becomes 0
        return static_cast<std::uint8_t>(c * 255.0f + 0.5f);
    }

  private:
    static constexpr std::uint8_t LerpByte(std::uint8_t from, std::uint8_t to, float t) {
        const float v = from + (to - from) * t;
        const float c = v > 0.0f ? (v < 255.0f ? v : 255.0f) : 0.0f;
        return static_cast<std::uint8_t>(c + 0.5f);
    }
};

}  // namespace eng
