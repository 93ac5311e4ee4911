// Where each part of a butterfly lives on its 256 x 256 wing texture. The left and right wings use
// the same area (the right wing is the left one mirrored), so one painted stroke shows on both.
//
//   v 1.0 +------------------------------------------+
//         |  front wings: u = span (0 root .. 1 tip)  |
//         |  v = chord (1.0 leading .. 0.5 trailing)   |
//   v 0.5 +-------------------------------+----------+
//         |  rear wings: u = span 0..0.75 |   body   |
//         |  v = chord (0.5 .. 0.0)       | 0.75..1  |
//   v 0.0 +-------------------------------+----------+
//        u 0                            0.75        1
#pragma once

#include "engine/math/Vector2.h"

namespace content {

struct WingArea {
    float u0, v0, u1, v1;  // texture rectangle

    // Texture coordinate of a point given as span 0..1 (root to tip) and chord 0..1 (leading edge to
    // trailing edge) of this area.
    eng::Vector2 UV(float span, float chord) const {
        return eng::Vector2(u0 + span * (u1 - u0), v1 - chord * (v1 - v0));
    }
};

inline constexpr int kWingTextureSize = 256;
inline constexpr WingArea kFrontWingArea{0.0f, 0.5f, 1.0f, 1.0f};
inline constexpr WingArea kRearWingArea{0.0f, 0.0f, 0.75f, 0.5f};
inline constexpr WingArea kBodyArea{0.75f, 0.0f, 1.0f, 0.5f};

}  // namespace content
