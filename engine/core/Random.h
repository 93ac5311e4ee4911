// The process-wide random generator. Int ranges exclude the upper bound, float ranges include both ends.
#pragma once

#include <cstdint>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace eng {

class Random {
  public:
    static void InitState(std::uint64_t seed);
    static void Reset();                                   // back to the fixed default seed; tests use it
    static int Range(int minInclusive, int maxExclusive);  // returns min when max <= min
    static float Range(float minInclusive, float maxInclusive);
    static float value();  // [0, 1]
    static Vector2 insideUnitCircle();
    static Vector3 insideUnitSphere();
    static Vector3 onUnitSphere();

    // How value() turns one generator output into [0, 1]: 0 maps to 0 and the largest output to 1.
    static float UnitFromBits(std::uint64_t bits);
};

}  // namespace eng
