// Value noise that repeats with a whole period, so pictures made from it tile without a seam, and
// that gives the same numbers on every machine (integer hashing, no library noise).
#pragma once

#include <cstdint>

namespace content {

// Smooth noise in 0..1 at (x, y), repeating every `period` units along both axes.
float TileNoise(float x, float y, int period, std::uint32_t seed);
// Octaves of TileNoise (each twice the frequency, half the weight), in 0..1; `period` is the first
// octave's period, and the picture still repeats every `period`.
float TileFbm(float x, float y, int period, int octaves, std::uint32_t seed);
// A hash of integers to 0..1, for jitter and per-vertex colour variation.
float Hash01(std::uint32_t a, std::uint32_t b = 0, std::uint32_t c = 0);

}  // namespace content
