// PNG and JPEG codecs: round trips, row order, and the refusals that keep untrusted bytes safe.
#include <gtest/gtest.h>
#include <turbojpeg.h>
#include <zlib.h>

#include <array>
#include <cstdlib>

#include "engine/image/JpegCodec.h"
#include "engine/image/PixelImage.h"
#include "engine/image/PngCodec.h"

namespace eng {
namespace {

// A smooth gradient with varying alpha: JPEG keeps it close, PNG exactly.
PixelImage Gradient(int width, int height) {
    // The cast comes before the multiplications, so the byte count is worked out in size_t rather
    // than int; a 37 x 21 picture takes 3,108 bytes.
    PixelImage image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            // Red follows x and green follows y, so a mirrored or flipped result differs from its
            // source. Each spans 0 to 255: at width 37, x = 18 gives 18 * 255 / 36 = 127. Both
            // sides must be at least 2, because a side of 1 would divide by zero here.
            p[0] = static_cast<std::uint8_t>(x * 255 / (width - 1));
            p[1] = static_cast<std::uint8_t>(y * 255 / (height - 1));
            p[2] = 96;
            p[3] = static_cast<std::uint8_t>((x + y) % 256);
        }
    return image;
}

// Averages the absolute difference over red, green and blue, on the 0 to 255 scale, and skips
// alpha, which JPEG does not carry. It indexes b by a's size, so b must hold at least as many
// bytes, and a must not be empty.
double MeanColourError(const PixelImage& a, const PixelImage& b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.rgba.size(); ++i)
        if (i % 4 != 3) sum += std::abs(a.rgba[i] - b.rgba[i]);
    // Three of every four bytes were summed: a 64 x 48 picture has 12,288 bytes, so the divisor is
    // 9,216.
    return sum / (a.rgba.size() * 3 / 4);
}

// Overwrites four existing bytes, most significant first, which is the byte order of PNG fields:
// 30000 is stored as 00 00 75 30. The vector is not grown, so at + 4 must not exceed its size.
void PutU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k)
        bytes[at + k] = static_cast<std::uint8_t>(v >> (24 - 8 * k));
}

TEST(PngCodecTest, RoundTripIsExactAndKeepsRowOrder) {
    // Unequal, odd sides make a swapped width and height or padded rows show up in the exact
    // comparison below.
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
    // Row 0 goes to slot 4 and row 4 to slot 0.
    for (int y = 0; y < 5; ++y)
        std::copy_n(&upright.rgba[y * upright.rowBytes()], upright.rowBytes(),
                    &bottomUp[(4 - y) * upright.rowBytes()]);

    // The stride has to be signed, since it is negated to walk backwards through memory.
    const auto rowBytes = static_cast<std::ptrdiff_t>(upright.rowBytes());
    // The pointer names the picture's top row, which is stored last. With 32-byte rows it starts
    // at offset 128, and a stride of -32 brings the fifth row to offset 0.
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
    // After the 8-byte signature come the chunk's length and type, 4 bytes each, so the width is
    // at 16 and the height at 20. The 13 data bytes end at 29, where the CRC starts.
    PutU32(bytes, 16, 30000);
    PutU32(bytes, 20, 30000);
    // This must follow both size writes. The CRC covers the type and the data, 4 + 13 = 17 bytes
    // from offset 12, but not the length field.
    PutU32(bytes, 29, static_cast<std::uint32_t>(crc32(0, &bytes[12], 17)));

    PixelImage decoded;
    std::string error;
    EXPECT_FALSE(PngCodec::Decode(bytes, decoded, error));
    // The message must name the declared size, so a refusal for some other reason does not pass
    // the test.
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
    // The sizes are asserted, not just expected, because MeanColourError would read past a smaller
    // decoded picture.
    ASSERT_EQ(decoded.width, 64);
    ASSERT_EQ(decoded.height, 48);
    EXPECT_LT(MeanColourError(source, decoded), 3.0);
    // The gradient's first pixel has alpha 0, so the 255 here cannot have been carried over from
    // the source.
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
    // The final true marks the rows as stored bottom first, so the pointer is simply the start of
    // the buffer, unlike the negative stride of the PNG encoder.
    ASSERT_TRUE(JpegCodec::Decode(JpegCodec::Encode(bottomUp.data(), 32, 32, 95, true), decoded, error))
        << error;
    // If the rows came out flipped, green alone would be off by about 132 on average, giving a
    // mean near 44, so the bound of 3 tells the two apart clearly.
    EXPECT_LT(MeanColourError(upright, decoded), 3.0);
}

TEST(JpegCodecTest, OversizedFrameHeaderIsRefused) {
    auto bytes = JpegCodec::Encode(Gradient(16, 16), 75);
    std::size_t sof = 0;
    // Looks for the baseline frame header, ff c0, starting after the two-byte start marker. A
    // match is therefore at 2 or later, which leaves 0 free to mean not found.
    for (std::size_t i = 2; i + 1 < bytes.size(); ++i)
        if (bytes[i] == 0xff && bytes[i + 1] == 0xc0) {
            sof = i;
            break;
        }
    ASSERT_NE(sof, 0u);
    // The marker, the segment length and the sample precision take 2 + 2 + 1 bytes, so the height
    // is at 5 and the width at 7, high byte first: 30000 becomes 117, 48.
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

    // The 12 bytes removed in the case without its end are exactly the IEND chunk: length, type
    // and CRC of 4 bytes each, with no data. All the pixel data is still there, yet the file must
    // be refused.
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
        // A refusal must leave no partial picture behind, neither pixels nor a width.
        EXPECT_TRUE(decoded.rgba.empty() && decoded.width == 0) << c.name;
    }
}

TEST(ImageDecodeTest, CorruptedBytesDecodeOrFailCleanly) {
    // Deterministic byte damage across whole files: every outcome must be a clean refusal or a picture
    // within the limits (run under the sanitizers, this is where a decoder misuse would show).
    const std::vector<std::uint8_t> originals[] = {PngCodec::Encode(Gradient(24, 24)),
                                                   JpegCodec::Encode(Gradient(24, 24), 70)};
    std::uint32_t seed = 12345;
    // The arithmetic wraps modulo 2^32, which is well defined for unsigned values. With the fixed
    // seed, a failing round comes back identically on the next run.
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (const auto& original : originals)
        for (int round = 0; round < 300; ++round) {
            // Each round damages a fresh copy, so damage does not build up from round to round.
            auto bytes = original;
            // A round makes one to four hits. The shift binds tighter than the |, so the mask is
            // the top byte of the random value with its lowest bit set; it is never zero, and each
            // hit really changes the byte it lands on.
            for (int k = 0; k < 1 + round % 4; ++k)
                bytes[next() % bytes.size()] ^= static_cast<std::uint8_t>(next() >> 24 | 1);
            PixelImage decoded;
            std::string error;
            if (DecodeImage(bytes, decoded, error)) {
                EXPECT_LE(decoded.width, kMaxImageSide);
                // Damage may alter the declared size, so the buffer is checked against the decoded
                // dimensions, not against the original 24 x 24.
                EXPECT_EQ(decoded.rgba.size(), decoded.rowBytes() * decoded.height);
            } else {
                EXPECT_FALSE(error.empty());
                EXPECT_TRUE(decoded.rgba.empty());
            }
        }
}

// --- Pictures from strangers ------------------------------------------------------------------

using Bytes = std::vector<std::uint8_t>;

// The two arguments must be different vectors, because inserting a vector's own range into itself
// is undefined.
void Append(Bytes& to, const Bytes& more) {
    to.insert(to.end(), more.begin(), more.end());
}

Bytes U32(std::uint32_t v) {
    Bytes out(4);
    PutU32(out, 0, v);
    return out;
}

// One chunk with its CRC; `declared` overrides the length field.
Bytes Chunk(const char* type, const Bytes& data, std::int64_t declared = -1) {
    // Type and data are gathered first because the CRC covers both, while the length field in
    // front counts the data alone.
    Bytes body(type, type + 4);
    Append(body, data);
    Bytes out =
        U32(declared < 0 ? static_cast<std::uint32_t>(data.size()) : static_cast<std::uint32_t>(declared));
    Append(out, body);
    Append(out, U32(static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size())))));
    return out;
}

// Builds the 13 data bytes of IHDR: two 4-byte sides, then depth, colour type, compression 0,
// filter 0 and the interlace method. Values are not checked, so tests can also build headers that
// PNG does not allow.
Bytes Header(std::uint32_t width, std::uint32_t height, int depth, int colorType, int interlace = 0) {
    Bytes data = U32(width);
    Append(data, U32(height));
    Append(data, {static_cast<std::uint8_t>(depth), static_cast<std::uint8_t>(colorType), 0, 0,
                  static_cast<std::uint8_t>(interlace)});
    return Chunk("IHDR", data);
}

// Makes the zlib stream an IDAT chunk carries. The raw bytes must already hold the filter byte
// that starts each PNG row; the tests use 0, meaning no filter.
Bytes Deflated(const Bytes& raw) {
    // compressBound gives the worst-case size; compress then replaces it with the real one, and
    // the resize drops the unused tail.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes out(size);
    compress(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
    out.resize(size);
    return out;
}

// A PNG of the given chunks between the signature and IEND.
Bytes Png(std::initializer_list<Bytes> chunks) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (const Bytes& c : chunks)
        Append(out, c);
    Append(out, Chunk("IEND", {}));
    return out;
}

// The 141-byte picture that made libpng allocate and zero 2 GB: a valid 256x256 header, then a chunk
// declaring 2^31 - 1 bytes that holds 100.
Bytes LengthBomb(const char* type) {
    // The size adds up as 8 for the signature, 25 for the header chunk, 4 + 4 for length and type,
    // and 100 of data. Nothing follows the data, neither CRC nor IEND.
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Append(out, Header(256, 256, 8, 6));
    Append(out, U32(0x7fffffff));
    Append(out, Bytes(type, type + 4));
    Append(out, Bytes(100, 'A'));
    return out;
}

TEST(HostilePictureTest, ForeignButValidPngsDecodeToTheirColours) {
    const Bytes text = Chunk("tEXt", {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 'h', 'i'});
    // The leading 0 in each Deflated list is the row's filter byte. For 16-bit samples the high
    // byte is expected, so 200, 1 becomes 200. In the palette case, index 1 picks the second
    // colour, 4 5 6, and the second transparency entry, 7.
    const struct {
        const char* name;
        Bytes png;
        std::array<std::uint8_t, 4> firstPixel;
    } cases[] = {
        {"grey", Png({Header(2, 1, 8, 0), text, Chunk("IDAT", Deflated({0, 10, 20}))}), {10, 10, 10, 255}},
        {"grey and alpha", Png({Header(1, 1, 8, 4), Chunk("IDAT", Deflated({0, 30, 40}))}), {30, 30, 30, 40}},
        {"16-bit RGBA",
         Png({Header(1, 1, 16, 6), Chunk("IDAT", Deflated({0, 200, 1, 100, 1, 50, 1, 255, 255}))}),
         {200, 100, 50, 255}},
        {"palette with transparency",
         Png({Header(1, 1, 8, 3), Chunk("PLTE", {1, 2, 3, 4, 5, 6}), Chunk("tRNS", {255, 7}),
              Chunk("IDAT", Deflated({0, 1}))}),
         {4, 5, 6, 7}},
        {"interlaced", Png({Header(1, 1, 8, 2, 1), Chunk("IDAT", Deflated({0, 9, 8, 7}))}), {9, 8, 7, 255}},
        {"compressed text and a profile",
         Png({Header(1, 1, 8, 2), Chunk("zTXt", {'k', 0, 0, 0x78, 0x9c, 3, 0, 0, 0, 0, 1}),
              Chunk("iCCP", {'p', 0, 0, 0x78, 0x9c, 3, 0, 0, 0, 0, 1}),
              Chunk("IDAT", Deflated({0, 1, 2, 3}))}),
         {1, 2, 3, 255}},
    };
    for (const auto& c : cases) {
        PixelImage decoded;
        std::string error;
        ASSERT_TRUE(DecodeImage(c.png, decoded, error)) << c.name << ": " << error;
        EXPECT_TRUE(std::equal(c.firstPixel.begin(), c.firstPixel.end(), decoded.rgba.begin())) << c.name;
    }
}

TEST(HostilePictureTest, PngsWhoseChunksClaimMoreThanTheyHoldAreRefusedBeforeDecoding) {
    // Each raw row is 1 + 64 * 4 = 257 bytes. Cutting 20 bytes removes the 12-byte IEND, the
    // IDAT's CRC and the last 4 bytes of its data, so the chunk's declared length runs past the
    // end of the file.
    Bytes cutIdat = Png({Header(64, 64, 8, 6), Chunk("IDAT", Deflated(Bytes(64 * 257, 0)))});
    cutIdat.resize(cutIdat.size() - 20);
    // Each reason is a piece of the expected error text, so rewording a decoder message means
    // changing it here too. The 2048 x 2048 RGBA case needs 16,779,264 raw bytes, while deflate
    // expands at most about 1032 to 1, so 100 bytes cannot supply them.
    const struct {
        const char* name;
        Bytes png;
        const char* reason;
    } cases[] = {
        {"tEXt length bomb", LengthBomb("tEXt"), "declares 2147483647 bytes, the file holds 100"},
        {"zTXt length bomb", LengthBomb("zTXt"), "declares"},
        {"iTXt length bomb", LengthBomb("iTXt"), "declares"},
        {"sPLT length bomb", LengthBomb("sPLT"), "declares"},
        {"IDAT cut short", cutIdat, "declares"},
        {"oversized text",
         Png({Header(1, 1, 8, 2), Chunk("tEXt", Bytes(70000, 'a')), Chunk("IDAT", Deflated({0, 1, 2, 3}))}),
         "holds 70000 bytes"},
        {"largest picture with a few bytes of pixels",
         Png({Header(2048, 2048, 8, 6), Chunk("IDAT", Bytes(100, 0))}), "cannot hold the declared picture"},
        {"no pixel data", Png({Header(16, 16, 8, 2)}), "cannot hold the declared picture"},
        {"colour type that does not exist", Png({Header(1, 1, 8, 5), Chunk("IDAT", Deflated({0, 1}))}),
         "colour type"},
    };
    for (const auto& c : cases) {
        PixelImage decoded;
        std::string error;
        EXPECT_FALSE(DecodeImage(c.png, decoded, error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        EXPECT_TRUE(decoded.rgba.empty()) << c.name;
    }
    EXPECT_EQ(LengthBomb("tEXt").size(), 141u);
}

// A JPEG made by TurboJPEG with extra flags (progressive, grey).
Bytes TurboJpeg(const PixelImage& image, int subsampling, int flags) {
    tjhandle handle = tjInitCompress();
    // A null buffer with size 0 lets TurboJPEG allocate the output itself. That memory belongs to
    // the library, so it is copied into the vector before tjFree releases it.
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    // A pitch of 0 means tightly packed rows, as Gradient lays them out.
    tjCompress2(handle, image.rgba.data(), image.width, 0, image.height, TJPF_RGBA, &jpeg, &size, subsampling,
                85, flags);
    Bytes out(jpeg, jpeg + size);
    tjFree(jpeg);
    tjDestroy(handle);
    return out;
}

// The offset of the first marker `code` after the start of image.
std::size_t FindMarker(const Bytes& jpeg, std::uint8_t code) {
    // Starts past the two-byte start marker, so a result of 0 can only mean that the marker was
    // not found.
    for (std::size_t i = 2; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xff && jpeg[i + 1] == code) return i;
    return 0;
}

TEST(HostilePictureTest, JpegsAreWalkedMarkerByMarkerBeforeDecoding) {
    const PixelImage source = Gradient(40, 24);
    for (const auto& [name, jpeg] :
         {std::pair{"progressive", TurboJpeg(source, TJSAMP_420, TJFLAG_PROGRESSIVE)},
          std::pair{"grey", TurboJpeg(source, TJSAMP_GRAY, 0)}}) {
        PixelImage decoded;
        std::string error;
        ASSERT_TRUE(DecodeImage(jpeg, decoded, error)) << name << ": " << error;
        EXPECT_EQ(decoded.width, 40) << name;
    }

    const Bytes plain = JpegCodec::Encode(source, 80);
    const std::size_t sof = FindMarker(plain, 0xc0), sos = FindMarker(plain, 0xda);
    // Both offsets are used below to cut and patch the file, so the test stops here if either
    // marker is missing.
    ASSERT_TRUE(sof && sos);
    // An APP1 segment declaring 65,535 bytes at the end of a short file.
    Bytes overlong(plain.begin(), plain.begin() + 2);
    // The length field is ff ff. Only 4 + 98 bytes follow it, far fewer than it declares.
    Append(overlong, {0xff, 0xe1, 0xff, 0xff, 'E', 'x', 'i', 'f'});
    Append(overlong, Bytes(plain.begin() + 2, plain.begin() + 100));
    // Five full comment segments: more metadata than any picture here needs.
    Bytes chatty(plain.begin(), plain.begin() + 2);
    for (int k = 0; k < 5; ++k) {
        // A segment's length includes its own two bytes, so 65,535 goes with 0xfffd = 65,533 bytes
        // of text. Each segment is complete; it is their sum, 327,675 bytes, that is too much.
        Append(chatty, {0xff, 0xfe, 0xff, 0xff});
        Append(chatty, Bytes(0xfffd, 'c'));
    }
    Append(chatty, Bytes(plain.begin() + 2, plain.end()));
    // The largest frame with the scan cut to a few bytes and an end marker after them.
    Bytes inflated(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(sos) + 20);
    // 2048 is 08 00, so both high bytes become 8 and both low bytes 0.
    inflated[sof + 5] = inflated[sof + 7] = 2048 >> 8;
    inflated[sof + 6] = inflated[sof + 8] = 0;
    // The end marker is put back so that the missing-end check is not what refuses this file.
    Append(inflated, {0x12, 0x34, 0xff, 0xd9});
    // A whole 256 x 256 picture under a header that says 2048 x 2048: too few bits for its blocks.
    Bytes stretched = JpegCodec::Encode(Gradient(256, 256), 80);
    const std::size_t stretchedSof = FindMarker(stretched, 0xc0);
    // Eight times the width and height means 64 times as many blocks to be coded by the same data.
    stretched[stretchedSof + 5] = stretched[stretchedSof + 7] = 2048 >> 8;
    stretched[stretchedSof + 6] = stretched[stretchedSof + 8] = 0;
    // Cuts just before the scan header and closes the file with an end marker, leaving tables and
    // a frame but no coded picture.
    Bytes noScan(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(sos));
    Append(noScan, {0xff, 0xd9});

    const struct {
        const char* name;
        Bytes jpeg;
        const char* reason;
    } cases[] = {
        {"segment longer than the file", overlong, "declares 65535 bytes"},
        {"too much metadata", chatty, "bytes of metadata"},
        {"largest frame with a few coded bytes", inflated, "cannot hold the declared picture"},
        {"largest frame over a small picture's data", stretched, "cannot hold the declared picture"},
        {"no scan", noScan, "no picture"},
        {"no end marker", Bytes(plain.begin(), plain.end() - 2), "ends before its end marker"},
    };
    for (const auto& c : cases) {
        PixelImage decoded;
        std::string error;
        EXPECT_FALSE(DecodeImage(c.jpeg, decoded, error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
}

TEST(ImageEncodeTest, RefusesSizesOutsideTheLimit) {
    // A real four-byte pixel backs the zero-sided calls, so the zero side is what gets them
    // refused; the null pointer is tried separately with a valid size. The encoders report refusal
    // by returning an empty vector.
    const std::vector<std::uint8_t> pixel(4, 0);
    EXPECT_TRUE(PngCodec::Encode(pixel.data(), 0, 1, 4).empty());
    EXPECT_TRUE(JpegCodec::Encode(pixel.data(), 1, 0, 75).empty());
    EXPECT_TRUE(PngCodec::Encode(nullptr, 1, 1, 4).empty());
    // A screenshot of a 3840-pixel-wide window is written; only the decoders refuse such sizes.
    const std::vector<std::uint8_t> row(3840 * 4, 200);
    EXPECT_FALSE(PngCodec::Encode(row.data(), 3840, 1, 3840 * 4).empty());
    // One row is enough, since the width alone is over the encoder's limit, which these two cases
    // place between 3840 and 9000.
    const std::vector<std::uint8_t> tooWide(9000 * 4, 200);
    EXPECT_TRUE(PngCodec::Encode(tooWide.data(), 9000, 1, 9000 * 4).empty());
}

}  // namespace
}  // namespace eng
