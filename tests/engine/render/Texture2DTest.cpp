// Texture2D: bilinear sampling rule, block reads and writes, row order through the codecs.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/image/PngCodec.h"
#include "engine/render/Texture2D.h"

namespace eng {
namespace {

constexpr Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kWhite{1, 1, 1, 1};

// The default tolerance is one step of an 8-bit channel, which absorbs the rounding when a colour
// is stored as bytes.
bool Near(const Color& a, const Color& b, float eps = 1.0f / 255) {
    return std::abs(a.r - b.r) <= eps && std::abs(a.g - b.g) <= eps && std::abs(a.b - b.b) <= eps &&
           std::abs(a.a - b.a) <= eps;
}

Color Avg(std::initializer_list<Color> colors) {
    Color sum{0, 0, 0, 0};
    for (const Color& c : colors)
        sum = Color{sum.r + c.r, sum.g + c.g, sum.b + c.b, sum.a + c.a};
    const float n = static_cast<float>(colors.size());
    return Color{sum.r / n, sum.g / n, sum.b / n, sum.a / n};
}

// 2 x 2: red bottom-left, green bottom-right, blue top-left, white top-right.
std::unique_ptr<Texture2D> Quad(TextureWrapMode wrap) {
    auto texture = std::make_unique<Texture2D>(2, 2, false);
    texture->wrapMode = wrap;
    texture->SetPixel(0, 0, kRed);
    texture->SetPixel(1, 0, kGreen);
    texture->SetPixel(0, 1, kBlue);
    texture->SetPixel(1, 1, kWhite);
    return texture;
}

// Keeps the log quiet while tests provoke refusals, and turns it back on even after a failed
// ASSERT, since TearDown still runs.
class Texture2DTest : public ::testing::Test {
  protected:
    void SetUp() override { Log::SetQuiet(true); }
    void TearDown() override { Log::SetQuiet(false); }
};

TEST_F(Texture2DTest, BilinearSamplesPixelCentresAndBlendsByWrapMode) {
    // A coordinate u falls at pixel position u * 2 - 0.5, so the centres are at 0.25 and 0.75. For
    // u = 0.375 that is 0.25: three quarters of red and one quarter of green. With Repeat, u =
    // 2.25 gives 4, which wraps to column 0.
    const struct {
        TextureWrapMode wrap;
        float u, v;
        Color expected;
    } cases[] = {
        {TextureWrapMode::Clamp, 0.25f, 0.25f, kRed},  // pixel centres are exact
        {TextureWrapMode::Clamp, 0.75f, 0.25f, kGreen},
        {TextureWrapMode::Clamp, 0.25f, 0.75f, kBlue},
        {TextureWrapMode::Clamp, 0.5f, 0.5f, Avg({kRed, kGreen, kBlue, kWhite})},
        {TextureWrapMode::Clamp, 0.5f, 0.25f, Avg({kRed, kGreen})},
        {TextureWrapMode::Clamp, 0.0f, 0.0f, kRed},  // clamped: the corner pixel alone
        {TextureWrapMode::Clamp, -3.0f, 0.25f, kRed},
        {TextureWrapMode::Clamp, 1.0f, 1.0f, kWhite},
        {TextureWrapMode::Repeat, 0.0f, 0.25f, Avg({kRed, kGreen})},  // wraps to the far column
        {TextureWrapMode::Repeat, 0.0f, 0.0f, Avg({kRed, kGreen, kBlue, kWhite})},
        {TextureWrapMode::Repeat, 2.25f, -0.75f, kRed},                             // whole periods away
        {TextureWrapMode::Repeat, 0.375f, 0.25f, Avg({kRed, kRed, kRed, kGreen})},  // a quarter of the way
    };
    for (const auto& c : cases) {
        const auto texture = Quad(c.wrap);
        const Color got = texture->GetPixelBilinear(c.u, c.v);
        EXPECT_TRUE(Near(got, c.expected, 1e-5f))
            << "wrap " << static_cast<int>(c.wrap) << " at " << c.u << "," << c.v << " got " << got.r << " "
            << got.g << " " << got.b;
    }
}

TEST_F(Texture2DTest, PixelCoordinatesOutsideWrapOrClamp) {
    // On a 2 x 2 texture (-1, 2) wraps to (1, 0), green, while clamping moves it to (0, 1), blue.
    EXPECT_TRUE(Near(Quad(TextureWrapMode::Repeat)->GetPixel(-1, 2), kGreen));
    EXPECT_TRUE(Near(Quad(TextureWrapMode::Clamp)->GetPixel(-1, 2), kBlue));
    auto texture = Quad(TextureWrapMode::Repeat);
    texture->SetPixel(3, 3, kRed);  // lands on (1, 1)
    EXPECT_TRUE(Near(texture->GetPixel(1, 1), kRed));
}

TEST_F(Texture2DTest, BlockWritesTouchOnlyTheirBlockRowsFromTheBottom) {
    Texture2D texture(4, 3, false);
    const std::vector<Color> block = {kRed, kGreen, kBlue, kWhite};  // 2 x 2: bottom row first
    ASSERT_TRUE(texture.SetPixels(1, 1, 2, 2, block));

    const auto all = texture.GetPixels();
    ASSERT_EQ(all.size(), 12u);
    // Pixels are stored row by row from the bottom, so (x, y) is at y * 4 + x; the block's first
    // colour lands at index 5.
    EXPECT_TRUE(Near(all[1 * 4 + 1], kRed));
    EXPECT_TRUE(Near(all[1 * 4 + 2], kGreen));
    EXPECT_TRUE(Near(all[2 * 4 + 1], kBlue));
    EXPECT_TRUE(Near(all[2 * 4 + 2], kWhite));
    int untouched = 0;
    // Each match adds 1. Of the 12 pixels the block covers 4, so 8 must still hold the zero colour
    // of a new texture.
    for (const Color& c : all)
        untouched += Near(c, Color{0, 0, 0, 0});
    EXPECT_EQ(untouched, 8);

    const auto readBack = texture.GetPixels(1, 1, 2, 2);
    ASSERT_EQ(readBack.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(Near(readBack[i], block[i])) << i;
}

TEST_F(Texture2DTest, BlockOutsideOrShortOfColoursIsRefusedWhole) {
    Texture2D texture(4, 4, false);
    const std::vector<Color> four(4, kRed);
    // In turn: past the right edge (3 + 2 > 4), past the top, a negative start, 6 pixels with only
    // 4 colours, and a negative size. In the last, -2 * -2 is 4 and matches the colour count, so
    // only a check on the sign can refuse it.
    const struct {
        int x, y, w, h;
        std::size_t colours;
    } cases[] = {{3, 0, 2, 2, 4}, {0, 3, 2, 2, 4}, {-1, 0, 2, 2, 4}, {0, 0, 3, 2, 4}, {0, 0, -2, -2, 4}};
    for (const auto& c : cases) {
        EXPECT_FALSE(texture.SetPixels(c.x, c.y, c.w, c.h, std::vector<Color>(c.colours, kRed)))
            << c.x << "," << c.y << " " << c.w << "x" << c.h;
    }
    // A block written in part before the refusal would show up here as a red pixel.
    for (const Color& c : texture.GetPixels())
        EXPECT_TRUE(Near(c, Color{0, 0, 0, 0}));
}

TEST_F(Texture2DTest, PngKeepsBottomRowAtTheBottomAndLoadsBack) {
    Texture2D texture(3, 2, false);
    texture.SetPixel(0, 0, kRed);  // bottom-left
    texture.SetPixel(2, 1, Color{0, 0, 1, 0.5f});

    PixelImage decoded;
    std::string error;
    ASSERT_TRUE(PngCodec::Decode(texture.EncodeToPNG(), decoded, error)) << error;
    // The PNG's first row is the picture's top: our row 1.
    EXPECT_EQ(decoded.rgba[(1 * 3 + 0) * 4 + 0], 255);  // red at the start of its last row
    EXPECT_EQ(decoded.rgba[(0 * 3 + 2) * 4 + 2], 255);
    // An alpha of 0.5 is 127.5 in bytes and is stored rounded up, as 128.
    EXPECT_EQ(decoded.rgba[(0 * 3 + 2) * 4 + 3], 128);

    // Starts at a different size, so loading has to resize the texture as well as fill it.
    Texture2D loaded(1, 1, false);
    const auto versionBefore = loaded.contentVersion();
    ASSERT_TRUE(loaded.LoadImage(texture.EncodeToPNG()));
    EXPECT_EQ(loaded.width(), 3);
    EXPECT_EQ(loaded.height(), 2);
    EXPECT_GT(loaded.contentVersion(), versionBefore);  // marked for upload
    for (int i = 0; i < 6; ++i) {
        // PNG is lossless, so the bytes are compared exactly, without a tolerance.
        const Color32 a = texture.pixels32()[i], b = loaded.pixels32()[i];
        EXPECT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a) << i;
    }
}

TEST_F(Texture2DTest, JpegKeepsRowOrderAndBadImagesLeaveTheTextureAlone) {
    Texture2D texture(16, 16, false);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            texture.SetPixel(x, y, y < 8 ? kRed : kBlue);
    Texture2D loaded(2, 2, false);
    ASSERT_TRUE(loaded.LoadImage(texture.EncodeToJPG(90)));
    // JPEG is lossy, so the tolerance is wide and the samples at rows 2 and 13 keep well away from
    // the colour edge at row 8.
    EXPECT_TRUE(Near(loaded.GetPixel(4, 2), kRed, 0.1f));
    EXPECT_TRUE(Near(loaded.GetPixel(4, 13), kBlue, 0.1f));

    const auto before = loaded.pixels32().size();
    const auto version = loaded.contentVersion();
    // Begins like a PNG but ends after seven bytes, one short of a full PNG signature, so it can't
    // be decoded.
    const std::vector<std::uint8_t> garbage = {0x89, 'P', 'N', 'G', 1, 2, 3};
    EXPECT_FALSE(loaded.LoadImage(garbage));
    EXPECT_EQ(loaded.width(), 16);
    EXPECT_EQ(loaded.pixels32().size(), before);
    // An unchanged version shows that the failed load did not mark the texture as modified.
    EXPECT_EQ(loaded.contentVersion(), version);
    EXPECT_TRUE(Near(loaded.GetPixel(4, 2), kRed, 0.1f));
}

}  // namespace
}  // namespace eng
