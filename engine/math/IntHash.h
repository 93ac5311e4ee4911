// IntHash: a 32-bit integer mixer (xor-shift and multiply rounds) for repeatable pseudo-random values
// from integers: lattice noise, grass and plant placement. Every input bit reaches every output bit.
#pragma once

#include <cstdint>

namespace eng {

constexpr std::uint32_t IntHash(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

}  // namespace eng
