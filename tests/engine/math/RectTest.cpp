// Tests for Rect: half-open containment, overlap, and edge setters.
#include <gtest/gtest.h>

#include "engine/math/Rect.h"

namespace eng {
namespace {

// Checks containment, overlap and the edge setters on small rectangles given as x, y, width and
// height, including ones with negative sizes.
TEST(Rect, ContainsIsHalfOpenAndAcceptsNegativeSizes) {
    const Rect r(10, 20, 30, 40);
    EXPECT_TRUE(r.Contains({10, 20}));
    EXPECT_TRUE(r.Contains({39.9f, 59.9f}));
    EXPECT_FALSE(r.Contains({40, 30}));
    EXPECT_FALSE(r.Contains({20, 60}));
    EXPECT_FALSE(r.Contains({9.9f, 30}));
    // Covers x from 10 to 40 and y from 20 to 60, the same area as r.
    const Rect flipped(40, 60, -30, -40);
    EXPECT_TRUE(flipped.Contains({20, 30}));
    EXPECT_FALSE(flipped.Contains({5, 30}));
}

TEST(Rect, OverlapsNeedsSharedInterior) {
    const Rect a(0, 0, 10, 10);
    EXPECT_TRUE(a.Overlaps({5, 5, 10, 10}));
    EXPECT_TRUE(a.Overlaps({2, 2, 1, 1}));
    EXPECT_FALSE(a.Overlaps({10, 0, 5, 5}));  // touching edge
    // Spans y from -6 to -1, so it ends short of a.
    EXPECT_FALSE(a.Overlaps({0, -6, 5, 5}));
    // Covers 5 to 15 on both axes.
    EXPECT_TRUE(a.Overlaps({15, 15, -10, -10}));
}

TEST(Rect, DerivedValuesAndSetters) {
    Rect r = Rect::MinMaxRect(1, 2, 5, 10);
    EXPECT_EQ(r, Rect(1, 2, 4, 8));
    EXPECT_EQ(r.center(), Vector2(3, 6));
    EXPECT_EQ(r.size(), Vector2(4, 8));
    EXPECT_FLOAT_EQ(r.xMax(), 5.0f);
    EXPECT_FLOAT_EQ(r.yMax(), 10.0f);
    r.SetXMin(0);  // the right edge stays
    EXPECT_EQ(r, Rect(0, 2, 5, 8));
    // The lower edge stays at 2, so the height becomes 4 - 2 = 2.
    r.SetYMax(4);
    EXPECT_EQ(r, Rect(0, 2, 5, 2));
    r.SetCenter({10, 10});
    // Half the size is taken off the centre: 10 - 2.5 and 10 - 1.
    EXPECT_EQ(r, Rect(7.5f, 9, 5, 2));
    EXPECT_FALSE(r == Rect(7.5f, 9, 5, 2.0001f));
}

}  // namespace
}  // namespace eng
