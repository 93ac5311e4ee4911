// WrapMode: mapping a running time into a clip.
#include "engine/anim/WrapMode.h"

#include <algorithm>
#include <cmath>

namespace eng {

// Folds a running time into 0 to length, and gives 0 for a clip without length.
float WrapTime(WrapMode mode, float t, float length) {
    if (length <= 0.0f) return 0.0f;
    switch (mode) {
        case WrapMode::Loop: {
            const float r = std::fmod(t, length);
            // fmod keeps the sign of t: -0.5 in a clip of 2 becomes 1.5.
            return r < 0.0f ? r + length : r;
        }
        case WrapMode::PingPong: {
            float r = std::fmod(t, 2.0f * length);
            if (r < 0.0f) r += 2.0f * length;
            // The second half runs backwards: 3 in a clip of 2 becomes 1.
            return r <= length ? r : 2.0f * length - r;
        }
        case WrapMode::Default:
        case WrapMode::Once:
        case WrapMode::ClampForever:
            return std::clamp(t, 0.0f, length);
    }
    return 0.0f;
}

}  // namespace eng
