// Vector2Int: an integer 2D vector for grid cells, pixel sizes and tile coordinates.
#pragma once

#include <cmath>
#include <stdexcept>

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"

namespace eng {

// A pair of ints with component-wise arithmetic that stays in integers until a length or a Vector2
// is asked for. It turns into Vector2 implicitly, while the way back goes through FloorToInt,
// CeilToInt or RoundToInt, so the caller has to choose the rounding. Equality is exact, unlike
// that of Vector2.
struct Vector2Int {
    int x = 0;
    int y = 0;

    constexpr Vector2Int() = default;
    constexpr Vector2Int(int x_, int y_) : x(x_), y(y_) {}

    static constexpr Vector2Int zero() { return {0, 0}; }
    static constexpr Vector2Int one() { return {1, 1}; }
    static constexpr Vector2Int up() { return {0, 1}; }
    static constexpr Vector2Int down() { return {0, -1}; }
    static constexpr Vector2Int left() { return {-1, 0}; }
    static constexpr Vector2Int right() { return {1, 0}; }

    constexpr int& operator[](int i) {
        switch (i) {
            case 0:
                return x;
            case 1:
                return y;
            default:
                throw std::out_of_range("Vector2Int index out of range");
        }
    }
    // Reuses the checked switch above, so a bad index throws here too; nothing is written through
    // the cast.
    constexpr int operator[](int i) const { return const_cast<Vector2Int&>(*this)[i]; }

    // Being implicit, this lets a Vector2Int be passed where a Vector2 is expected. A float holds
    // each integer exactly only up to 16777216 in size; larger values may be rounded.
    constexpr operator Vector2() const { return {static_cast<float>(x), static_cast<float>(y)}; }

    // The sum is computed in int and must stay within its range. With a 32-bit int, x = 46340
    // still fits when y is 0, but 46341 squared is 2147488281 and overflows.
    constexpr int sqrMagnitude() const { return x * x + y * y; }
    // The cast comes after the integer sum, so the range limit of sqrMagnitude() holds here and in
    // Distance() as well.
    float magnitude() const { return std::sqrt(static_cast<float>(sqrMagnitude())); }

    constexpr Vector2Int operator-() const { return {-x, -y}; }
    friend constexpr Vector2Int operator+(const Vector2Int& a, const Vector2Int& b) {
        return {a.x + b.x, a.y + b.y};
    }
    friend constexpr Vector2Int operator-(const Vector2Int& a, const Vector2Int& b) {
        return {a.x - b.x, a.y - b.y};
    }
    friend constexpr Vector2Int operator*(const Vector2Int& a, const Vector2Int& b) {
        // Multiplies axis by axis, so (2, 3) * (4, 5) is (8, 15) and not a dot product.
        return {a.x * b.x, a.y * b.y};
    }
    friend constexpr Vector2Int operator*(const Vector2Int& a, int s) { return {a.x * s, a.y * s}; }
    friend constexpr Vector2Int operator*(int s, const Vector2Int& a) { return {a.x * s, a.y * s}; }
    // Integer division, truncating towards zero.
    friend constexpr Vector2Int operator/(const Vector2Int& a, int s) { return {a.x / s, a.y / s}; }
    // The sum is complete before it is assigned, so adding a vector to itself works.
    constexpr Vector2Int& operator+=(const Vector2Int& o) { return *this = *this + o; }
    constexpr Vector2Int& operator-=(const Vector2Int& o) { return *this = *this - o; }
    friend constexpr bool operator==(const Vector2Int&, const Vector2Int&) = default;

    static float Distance(const Vector2Int& a, const Vector2Int& b) { return (a - b).magnitude(); }
    static constexpr Vector2Int Scale(const Vector2Int& a, const Vector2Int& b) { return a * b; }
    static constexpr Vector2Int Min(const Vector2Int& a, const Vector2Int& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
    }
    static constexpr Vector2Int Max(const Vector2Int& a, const Vector2Int& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
    }
    static constexpr Vector2Int Clamp(const Vector2Int& v, const Vector2Int& min, const Vector2Int& max) {
        // Each axis is limited by itself, so a point outside a corner lands on that corner: (12,
        // -3) within (0, 0) and (9, 9) becomes (9, 0).
        return {Mathf::Clamp(v.x, min.x, max.x), Mathf::Clamp(v.y, min.y, max.y)};
    }
    static Vector2Int FloorToInt(const Vector2& v) {
        return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y)};
    }
    static Vector2Int CeilToInt(const Vector2& v) { return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y)}; }
    static Vector2Int RoundToInt(const Vector2& v) {
        // Mathf::RoundToInt decides how halves are rounded, for both axes alike.
        return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y)};
    }
};

}  // namespace eng
