// Periodic value noise: lattice values from a hash of the wrapped lattice point, smoothstep blended.
#include "content/textures/TileNoise.h"

#include <cmath>

#include "engine/math/IntHash.h"

namespace content {
namespace {

// Builds repeating noise by hashing lattice points whose coordinates are wrapped to the period,
// then blending the four around a sample. Wrap lifts negative remainders, so -1 with period 4
// becomes 3.
int Wrap(int i, int period) {
    const int m = i % period;
    return m < 0 ? m + period : m;
}

float Smooth(float t) {
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

float Hash01(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const std::uint32_t h =
        eng::IntHash(a * 0x9e3779b1u ^ eng::IntHash(b * 0x85ebca77u ^ eng::IntHash(c + 0x27d4eb2fu)));
    // The top 24 bits fit a float exactly, so the result stays below 1.
    return static_cast<float>(h >> 8) / 16777216.0f;
}

float TileNoise(float x, float y, int period, std::uint32_t seed) {
    if (period < 1) period = 1;
    // floor, not truncation, keeps the blend fraction in 0..1 for negative coordinates.
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const float tx = Smooth(x - fx), ty = Smooth(y - fy);
    auto at = [&](int dx, int dy) {
        return Hash01(static_cast<std::uint32_t>(Wrap(ix + dx, period)),
                      static_cast<std::uint32_t>(Wrap(iy + dy, period)), seed);
    };
    const float a = at(0, 0) + (at(1, 0) - at(0, 0)) * tx;
    const float b = at(0, 1) + (at(1, 1) - at(0, 1)) * tx;
    return a + (b - a) * ty;
}

float TileFbm(float x, float y, int period, int octaves, std::uint32_t seed) {
    float sum = 0, weight = 0, amplitude = 1, scale = 1;
    for (int i = 0; i < octaves; ++i) {
        // The period grows with the frequency: octave two samples 2x with period 8 when the first
        // has 4, so the sum still repeats every 4.
        sum += amplitude * TileNoise(x * scale, y * scale, period * static_cast<int>(scale), seed + 101u * i);
        weight += amplitude;
        amplitude *= 0.5f;
        scale *= 2;
    }
    return weight > 0 ? sum / weight : 0.0f;
}

}  // namespace content
