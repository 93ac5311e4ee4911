// Tests for Color and Color32: the equality threshold, byte conversion and HSV.
#include <gtest/gtest.h>

#include <limits>

#include "engine/math/Color.h"
#include "engine/math/Color32.h"

namespace eng {
namespace {

// Pins down the arithmetic of the float Color and the byte Color32, mostly at the edges: equality
// tolerance, clamping, rounding and hue wrap. Many checks compare colors with Color's own tolerant
// ==, so the first test fixes how far apart two equal colors may be. Conversions are run in both
// directions where that is possible.
TEST(Color, EqualityUsesSquaredDistanceThreshold) {
    const Color c(0.5f, 0.5f, 0.5f, 1.0f);
    // The squared differences of the channels are summed: 3 * (5e-6)^2 is still equal, 4 *
    // (1e-5)^2 is not, so the limit lies between the two.
    EXPECT_TRUE(c == Color(0.5f + 5e-6f, 0.5f + 5e-6f, 0.5f + 5e-6f));                 // 7.5e-11
    EXPECT_FALSE(c == Color(0.5f + 1e-5f, 0.5f + 1e-5f, 0.5f + 1e-5f, 1.0f + 1e-5f));  // 4e-10
    EXPECT_FALSE(c == Color(0.5f, 0.5f, 0.5f, 0.0f));                                  // alpha counts
    EXPECT_EQ(Color(1, 0, 0).a, 1.0f);
}

TEST(Color, ArithmeticLerpAndGrayscale) {
    // Products are not clamped: 0.6 * 2 stays 1.2. Scaling and subtracting below include alpha as
    // well.
    EXPECT_EQ(Color(0.2f, 0.4f, 0.6f, 1) * Color(0.5f, 0.5f, 2, 1), Color(0.1f, 0.2f, 1.2f, 1));
    EXPECT_EQ(Color::white() * 0.5f, Color(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(Color::white() - Color::red(), Color(0, 1, 1, 0));
    EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 2.0f), Color::white());
    // Going twice the way from black to gray gives 0 + 2 * 0.5 = 1, while Lerp above stops at its
    // end color.
    EXPECT_EQ(Color::LerpUnclamped(Color::black(), Color::gray(), 2.0f), Color::white());
    EXPECT_NEAR(Color::white().grayscale(), 1.0f, 1e-6f);
    EXPECT_NEAR(Color::green().grayscale(), 0.587f, 1e-6f);
}

TEST(Color, HSVConversions) {
    // Hue is a fraction of a full turn. For the last row v is the largest channel, 0.4, s is (0.4
    // - 0.1) / 0.4 = 0.75 and h is (0.2 - 0.1) / 0.3 / 6 = 1/18. Gray has no hue and must give 0.
    const struct {
        Color rgb;
        float h, s, v;
    } cases[] = {{Color::red(), 0, 1, 1},
                 {Color::green(), 1.0f / 3, 1, 1},
                 {Color::blue(), 2.0f / 3, 1, 1},
                 {Color::magenta(), 5.0f / 6, 1, 1},
                 {Color(0.5f, 0.5f, 0.5f), 0, 0, 0.5f},
                 {Color(0.4f, 0.2f, 0.1f), 1.0f / 18, 0.75f, 0.4f}};
    for (const auto& c : cases) {
        // Starts at -1, which no case expects, so an output that was never written shows up.
        float h = -1, s = -1, v = -1;
        Color::RGBToHSV(c.rgb, h, s, v);
        EXPECT_NEAR(h, c.h, 1e-5f);
        EXPECT_NEAR(s, c.s, 1e-5f);
        EXPECT_NEAR(v, c.v, 1e-5f);
        const Color back = Color::HSVToRGB(c.h, c.s, c.v);
        EXPECT_NEAR(back.r, c.rgb.r, 1e-5f);
        EXPECT_NEAR(back.g, c.rgb.g, 1e-5f);
        EXPECT_NEAR(back.b, c.rgb.b, 1e-5f);
    }
    EXPECT_EQ(Color::HSVToRGB(1.0f, 1, 1), Color::red());  // hue wraps
}

TEST(Color32, ConvertsBothWaysAndRoundTripsEveryByte) {
    for (int i = 0; i < 256; ++i) {
        const auto b = static_cast<std::uint8_t>(i);
        // Green runs backwards and alpha at half speed, so mixing either up with another channel
        // is noticed.
        const Color32 c32(b, static_cast<std::uint8_t>(255 - i), b, static_cast<std::uint8_t>(i / 2));
        const Color c = c32;
        EXPECT_FLOAT_EQ(c.r, i / 255.0f);
        ASSERT_EQ(Color32(c), c32) << i;
    }
    // Clamped to 0..1 then rounded to nearest; NaN becomes 0.
    const Color32 clamped = Color(1.5f, -0.2f, std::numeric_limits<float>::quiet_NaN(), 0.5f);
    EXPECT_EQ(clamped, Color32(255, 0, 0, 128));
    // Rounding gives 1 for 0.7 and 0 for 0.4; cutting off the fraction would give 0 for both.
    EXPECT_EQ(Color32(Color(0.7f / 255, 0.4f / 255, 1, 1)), Color32(1, 0, 255, 255));
}

TEST(Color32, LerpRoundsAndClamps) {
    const Color32 black(0, 0, 0, 255), white(255, 255, 255, 255);
    // Half way is 127.5, which rounds up to 128.
    EXPECT_EQ(Color32::Lerp(black, white, 0.5f), Color32(128, 128, 128, 255));
    EXPECT_EQ(Color32::Lerp(black, white, 2.0f), white);
    // Unclamped t reaches 100 + 2 * 100 = 300 here and 100 - 2 * 100 = -100 below. Both must stop
    // at the byte's range; 300 would otherwise wrap to 44.
    EXPECT_EQ(Color32::LerpUnclamped(Color32(100, 0, 0, 0), Color32(200, 0, 0, 0), 2.0f),
              Color32(255, 0, 0, 0));
    EXPECT_EQ(Color32::LerpUnclamped(Color32(100, 0, 0, 0), Color32(200, 0, 0, 0), -2.0f),
              Color32(0, 0, 0, 0));
}

}  // namespace
}  // namespace eng
