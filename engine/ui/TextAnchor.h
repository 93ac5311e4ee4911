// Where text sits in its rectangle, and RectOffset, the four-sided padding and border of styles.
#pragma once

#include "engine/math/Rect.h"

namespace eng {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;

    constexpr RectOffset() = default;
    constexpr RectOffset(int l, int r, int t, int b) : left(l), right(r), top(t), bottom(b) {}
    constexpr int horizontal() const { return left + right; }
    constexpr int vertical() const { return top + bottom; }
    constexpr bool empty() const { return left == 0 && right == 0 && top == 0 && bottom == 0; }
    // The rectangle shrunk by the offsets (interface coordinates, y down).
    constexpr Rect Remove(const Rect& r) const {
        return {r.x + left, r.y + top, r.width - horizontal(), r.height - vertical()};
    }
    constexpr Rect Add(const Rect& r) const {
        return {r.x - left, r.y - top, r.width + horizontal(), r.height + vertical()};
    }
};

}  // namespace eng
