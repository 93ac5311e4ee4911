// The process-wide generator: a 64-bit Mersenne Twister, so a seed gives the same run on every machine.
#include "engine/core/Random.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace eng {
namespace {

constexpr std::uint64_t kDefaultSeed = 5489;

std::mt19937_64& Generator() {
    static std::mt19937_64 generator(kDefaultSeed);
    return generator;
}

// Uniform in [0, span) without modulo bias.
std::uint64_t Below(std::uint64_t span) {
    const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t limit = max - (max % span + 1) % span;  // largest multiple of span, minus one
    std::uint64_t x;
    do
        x = Generator()();
    while (x > limit);
    return x % span;
}

float SignedUnit() {
    return Random::Range(-1.0f, 1.0f);
}

}  // namespace

void Random::InitState(std::uint64_t seed) {
    Generator().seed(seed);
}

void Random::Reset() {
    InitState(kDefaultSeed);
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(Below(span)));
}

float Random::UnitFromBits(std::uint64_t bits) {
    // The top 24 bits are exact in a float; dividing by 2^24 - 1 makes both 0 and 1 reachable.
    constexpr float kScale = 1.0f / static_cast<float>((1u << 24) - 1);
    return static_cast<float>(bits >> 40) * kScale;
}

float Random::value() {
    return std::min(UnitFromBits(Generator()()), 1.0f);
}

float Random::Range(float minInclusive, float maxInclusive) {
    const float t = value();
    // The weighted sum gives exactly min at t = 0 and exactly max at t = 1.
    const float r = minInclusive * (1.0f - t) + maxInclusive * t;
    return std::clamp(r, std::min(minInclusive, maxInclusive), std::max(minInclusive, maxInclusive));
}

Vector2 Random::insideUnitCircle() {
    for (;;) {
        const float x = SignedUnit(), y = SignedUnit();
        if (x * x + y * y <= 1.0f) return Vector2(x, y);
    }
}

Vector3 Random::insideUnitSphere() {
    for (;;) {
        const float x = SignedUnit(), y = SignedUnit(), z = SignedUnit();
        if (x * x + y * y + z * z <= 1.0f) return Vector3(x, y, z);
    }
}

Vector3 Random::onUnitSphere() {
    for (;;) {
        const Vector3 v = insideUnitSphere();
        const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        if (length > 1e-4f) return Vector3(v.x / length, v.y / length, v.z / length);
    }
}

}  // namespace eng
