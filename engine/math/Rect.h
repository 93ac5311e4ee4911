// Rect: an axis-aligned 2D rectangle (x, y, width, height). Interface rects use origin top-left with y
// down, screen rects origin bottom-left with y up; the maths here does not care which.
#pragma once

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"

namespace eng {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float width_, float height_)
        : x(x_), y(y_), width(width_), height(height_) {}
    constexpr Rect(const Vector2& position, const Vector2& size)
        : Rect(position.x, position.y, size.x, size.y) {}

    static constexpr Rect zero() { return {}; }
    static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }

    // Edges as stored: with a negative width xMax() is left of xMin().
    constexpr float xMin() const { return x; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMin() const { return y; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 position() const { return {x, y}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr Vector2 min() const { return {xMin(), yMin()}; }
    constexpr Vector2 max() const { return {xMax(), yMax()}; }

    // Edge setters keep the opposite edge where it is.
    constexpr void SetXMin(float v) {
        const float oldMax = x + width;
        x = v;
        width = oldMax - v;
    }
    constexpr void SetXMax(float v) { width = v - x; }
    constexpr void SetYMin(float v) {
        const float oldMax = y + height;
        y = v;
        height = oldMax - v;
    }
    constexpr void SetYMax(float v) { height = v - y; }
    constexpr void SetPosition(const Vector2& p) {
        x = p.x;
        y = p.y;
    }
    constexpr void SetSize(const Vector2& s) {
        width = s.x;
        height = s.y;
    }
    // Moves the rect so its centre is c; the size is kept.
    constexpr void SetCenter(const Vector2& c) {
        x = c.x - width * 0.5f;
        y = c.y - height * 0.5f;
    }
    constexpr void Set(float newX, float newY, float newWidth, float newHeight) {
        *this = {newX, newY, newWidth, newHeight};
    }

    // Half-open: the min edges are inside, the max edges are not. Negative sizes are treated as the
    // same rectangle spanned the other way.
    constexpr bool Contains(const Vector2& p) const {
        const Rect n = Normalized();
        return p.x >= n.x && p.x < n.x + n.width && p.y >= n.y && p.y < n.y + n.height;
    }
    // True when the interiors intersect (touching edges do not count); negative sizes as in Contains.
    constexpr bool Overlaps(const Rect& o) const {
        const Rect a = Normalized();
        const Rect b = o.Normalized();
        return b.x + b.width > a.x && b.x < a.x + a.width && b.y + b.height > a.y && b.y < a.y + a.height;
    }
    // The same area with non-negative width and height.
    constexpr Rect Normalized() const {
        return MinMaxRect(Mathf::Min(x, x + width), Mathf::Min(y, y + height), Mathf::Max(x, x + width),
                          Mathf::Max(y, y + height));
    }

    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace eng
