// PNG and JPEG codecs: round trips, row order, and the refusals that keep untrusted bytes safe.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>

#include "engine/image/PixelImage.h"
#include "engine/image/JpegCodec.h"
#include "engine/image/PngCodec.h"

namespace eng {
namespace {

// A smooth gradient with varying alpha: JPEG keeps it close, PNG exactly.
PixelImage Gradient(int width, int height) {
    PixelImage image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            p[0] = static_cast<std::uint8_t>(x * 255 / (width - 1));
            p[1] = static_cast<std::uint8_t>(y * 255 / (height - 1));
            p[2] = 96;
            p[3] = static_cast<std::uint8_t>((x + y) % 256);
        }
    return image;
}

double MeanColourError(const PixelImage& a, const PixelImage& b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.rgba.size(); ++i)
        if (i % 4 != 3) sum += std::abs(a.rgba[i] - b.rgba[i]);
    return sum / (a.rgba.size() * 3 / 4);
}

void PutU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k)
        bytes[at + k] = static_cast<std::uint8_t>(v >> (24 - 8 * k));
}

TEST(PngCodecTest, RoundTripIsExactAndKeepsRowOrder) {
    const PixelImage source = Gradient(37, 21);
    const auto bytes = PngCodec::Encode(source);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(DetectImageFormat(bytes), ImageFormat::Png);

    PixelImage decoded;
    std::string error;
    ASSERT_TRUE(DecodeImage(bytes, decoded, error)) << error;
    EXPECT_EQ(decoded.width, 37);
    EXPECT_EQ(decoded.height, 21);
    EXPECT_EQ(decoded.rgba, source.rgba);
}

TEST(PngCodecTest, NegativeStrideWritesABottomUpBufferUpright) {
    const PixelImage upright = Gradient(8, 5);
    // The same picture stored bottom row first, as a GL read-back gives it.
    std::vector<std::uint8_t> bottomUp(upright.rgba.size());
    for (int y = 0; y < 5; ++y)
        std::copy_n(&upright.rgba[y * upright.rowBytes()], upright.rowBytes(),
                    &bottomUp[(4 - y) * upright.rowBytes()]);

    const auto rowBytes = static_cast<std::ptrdiff_t>(upright.rowBytes());
    const auto bytes = PngCodec::Encode(bottomUp.data() + 4 * rowBytes, 8, 5, -rowBytes);
    PixelImage decoded;
    std::string error;
    ASSERT_TRUE(PngCodec::Decode(bytes, decoded, error)) << error;
    EXPECT_EQ(decoded.rgba, upright.rgba);
}

TEST(PngCodecTest, OversizedHeaderIsRefusedByItsDeclaredSize) {
    // A real 1x1 PNG whose IHDR is rewritten to 30,000 x 30,000 with a valid CRC: only the size check
    // can stop it, and it must do so before the (absent) pixel data would be read.
    auto bytes = PngCodec::Encode(Gradient(2, 2));
    PutU32(bytes, 16, 30000);
    PutU32(bytes, 20, 30000);
    PutU32(bytes, 29, static_cast<std::uint32_t>(crc32(0, &bytes[12], 17)));

    PixelImage decoded;
    std::string error;
    EXPECT_FALSE(PngCodec::Decode(bytes, decoded, error));
    EXPECT_NE(error.find("30000 x 30000"), std::string::npos) << error;
    EXPECT_TRUE(decoded.rgba.empty());
}

TEST(JpegCodecTest, RoundTripIsClose) {
    const PixelImage source = Gradient(64, 48);
    const auto bytes = JpegCodec::Encode(source, 90);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(DetectImageFormat(bytes), ImageFormat::Jpeg);

    PixelImage decoded;
    std::string error;
    ASSERT_TRUE(DecodeImage(bytes, decoded, error)) << error;
    ASSERT_EQ(decoded.width, 64);
    ASSERT_EQ(decoded.height, 48);
    EXPECT_LT(MeanColourError(source, decoded), 3.0);
    EXPECT_EQ(decoded.rgba[3], 255);  // JPEG has no alpha
}

TEST(JpegCodecTest, BottomUpSourceComesOutUpright) {
    const PixelImage upright = Gradient(32, 32);
    std::vector<std::uint8_t> bottomUp(upright.rgba.size());
    for (int y = 0; y < 32; ++y)
        std::copy_n(&upright.rgba[y * upright.rowBytes()], upright.rowBytes(),
                    &bottomUp[(31 - y) * upright.rowBytes()]);
    PixelImage decoded;
    std::string error;
    ASSERT_TRUE(JpegCodec::Decode(JpegCodec::Encode(bottomUp.data(), 32, 32, 95, true), decoded, error))
        << error;
    EXPECT_LT(MeanColourError(upright, decoded), 3.0);
}

TEST(JpegCodecTest, OversizedFrameHeaderIsRefused) {
    auto bytes = JpegCodec::Encode(Gradient(16, 16), 75);
    std::size_t sof = 0;
    for (std::size_t i = 2; i + 1 < bytes.size(); ++i)
        if (bytes[i] == 0xff && bytes[i + 1] == 0xc0) {
            sof = i;
            break;
        }
    ASSERT_NE(sof, 0u);
    bytes[sof + 5] = 30000 >> 8;  // height
    bytes[sof + 6] = 30000 & 0xff;
    bytes[sof + 7] = 30000 >> 8;  // width
    bytes[sof + 8] = 30000 & 0xff;

    PixelImage decoded;
    std::string error;
    EXPECT_FALSE(JpegCodec::Decode(bytes, decoded, error));
    EXPECT_NE(error.find("30000 x 30000"), std::string::npos) << error;
}

TEST(ImageDecodeTest, RefusesGarbageAndTruncatedData) {
    const auto png = PngCodec::Encode(Gradient(40, 40));
    const auto jpeg = JpegCodec::Encode(Gradient(64, 64), 80);
    const std::vector<std::uint8_t> garbage = {'h', 'e', 'l', 'l', 'o', 0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::vector<std::uint8_t> pngSignatureOnly(png.begin(), png.begin() + 8);
    std::vector<std::uint8_t> jpegHeaderGarbage = {0xff, 0xd8, 0xff, 0xe0, 0x12, 0x34, 0x56};

    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"garbage", garbage},
        {"png signature only", pngSignatureOnly},
        {"png cut in half", {png.begin(), png.begin() + png.size() / 2}},
        {"png without its end", {png.begin(), png.end() - 12}},
        {"jpeg cut in half", {jpeg.begin(), jpeg.begin() + jpeg.size() / 2}},
        {"jpeg cut after its header", {jpeg.begin(), jpeg.begin() + 200}},
        {"jpeg marker then garbage", jpegHeaderGarbage},
    };
    for (const auto& c : cases) {
        PixelImage decoded;
        std::string error;
        EXPECT_FALSE(DecodeImage(c.bytes, decoded, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_TRUE(decoded.rgba.empty() && decoded.width == 0) << c.name;
    }
}

TEST(ImageDecodeTest, CorruptedBytesDecodeOrFailCleanly) {
    // Deterministic byte damage across whole files: every outcome must be a clean refusal or a picture
    // within the limits (run under the sanitizers, this is where a decoder misuse would show).
    const std::vector<std::uint8_t> originals[] = {PngCodec::Encode(Gradient(24, 24)),
                                                   JpegCodec::Encode(Gradient(24, 24), 70)};
    std::uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (const auto& original : originals)
        for (int round = 0; round < 300; ++round) {
            auto bytes = original;
            for (int k = 0; k < 1 + round % 4; ++k)
                bytes[next() % bytes.size()] ^= static_cast<std::uint8_t>(next() >> 24 | 1);
            PixelImage decoded;
            std::string error;
            if (DecodeImage(bytes, decoded, error)) {
                EXPECT_LE(decoded.width, kMaxImageSide);
                EXPECT_EQ(decoded.rgba.size(), decoded.rowBytes() * decoded.height);
            } else {
                EXPECT_FALSE(error.empty());
                EXPECT_TRUE(decoded.rgba.empty());
            }
        }
}

TEST(ImageEncodeTest, RefusesSizesOutsideTheLimit) {
    const std::vector<std::uint8_t> pixel(4, 0);
    EXPECT_TRUE(PngCodec::Encode(pixel.data(), 0, 1, 4).empty());
    EXPECT_TRUE(JpegCodec::Encode(pixel.data(), 1, 0, 75).empty());
    EXPECT_TRUE(PngCodec::Encode(nullptr, 1, 1, 4).empty());
}

}  // namespace
}  // namespace eng
