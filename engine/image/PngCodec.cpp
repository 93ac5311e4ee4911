// libpng behind PngCodec. libpng reports errors by longjmp, so everything the jump could skip lives
// in the caller's frame (DecodeState) and the function holding setjmp keeps no C++ objects of its own.
#include "engine/image/PngCodec.h"

#include <png.h>

#include <cctype>
#include <csetjmp>
#include <cstring>

#include "engine/core/Log.h"

namespace eng {
namespace {

// Text, suggested palettes, colour profiles and the like: nothing here reads them, and a picture
// that needs more than this for one of them is not a wing or a garden picture.
constexpr std::uint32_t kMaxPngAncillaryChunk = 64u << 10;
constexpr int kMaxPngChunks = 4096;
constexpr int kMaxEncodeSide = 8192;
// Deflate never compresses better than about 1032 to 1.
constexpr std::uint64_t kMaxDeflateRatio = 1100;

struct MemoryReader {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t offset = 0;
};

// Everything a decode touches after setjmp, owned by PngCodec::Decode's frame.
struct DecodeState {
    MemoryReader reader;
    char message[256] = {};
    PixelImage* out = nullptr;
    std::vector<png_bytep> rows;
};

void ReadFromMemory(png_structp png, png_bytep target, png_size_t length) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (length > reader->size - reader->offset) png_error(png, "PNG data is truncated");
    std::memcpy(target, reader->data + reader->offset, length);
    reader->offset += length;
}

void OnError(png_structp png, png_const_charp message) {
    auto* state = static_cast<DecodeState*>(png_get_error_ptr(png));
    std::snprintf(state->message, sizeof state->message, "%s", message ? message : "PNG error");
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}  // ancillary-chunk trouble does not spoil the picture

// Sets libpng's transforms so every colour type and depth comes out as 8-bit RGBA.
void RequestRgba8(png_structp png, png_infop info) {
    const int colorType = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);  // no-op for types that already carry alpha
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
}

// Returns false when libpng raised an error (state.message says which). Holds the setjmp, so it
// creates no objects with destructors; every allocation belongs to `state`.
bool DecodeWithJump(png_structp png, png_infop info, DecodeState& state) {
    if (setjmp(png_jmpbuf(png))) return false;

    png_set_read_fn(png, &state.reader, ReadFromMemory);
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
    png_set_chunk_malloc_max(png, 8u << 20);
    // Only the transparency chunk changes the pixels; every other ancillary chunk is skipped unread.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    static constexpr png_byte kIgnored[] =
        "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0"
        "sBIT\0sCAL\0sPLT\0sRGB\0tEXt\0tIME\0zTXt";
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kIgnored, 17);
    png_read_info(png, info);

    std::string sizeError;
    // png_set_user_limits already refuses larger headers; the check keeps the rule in one place.
    const long long width = png_get_image_width(png, info);
    const long long height = png_get_image_height(png, info);
    if (!CheckImageSize(width, height, sizeError)) {
        std::snprintf(state.message, sizeof state.message, "%s", sizeError.c_str());
        return false;
    }
    RequestRgba8(png, info);
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4) {
        std::snprintf(state.message, sizeof state.message, "unsupported PNG pixel layout");
        return false;
    }

    state.out->width = static_cast<int>(width);
    state.out->height = static_cast<int>(height);
    state.out->rgba.resize(state.out->rowBytes() * state.out->height);
    state.rows.resize(state.out->height);
    for (int y = 0; y < state.out->height; ++y)
        state.rows[y] = state.out->rgba.data() + y * state.out->rowBytes();
    png_read_image(png, state.rows.data());
    png_read_end(png, nullptr);
    return true;
}

std::uint32_t ReadU32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
           std::uint32_t{bytes[at + 2]} << 8 | std::uint32_t{bytes[at + 3]};
}

bool IsAncillary(const std::uint8_t* type) {
    return (type[0] & 0x20) != 0;  // a lower-case first letter
}

// Bits per pixel as stored, or 0 for a colour type and depth that PNG does not allow.
int StoredBitsPerPixel(int colorType, int depth) {
    const bool anyDepth = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    switch (colorType) {
        case 0:
            return anyDepth ? depth : 0;  // grey
        case 3:
            return anyDepth && depth <= 8 ? depth : 0;  // palette
        case 2:
            return depth >= 8 && anyDepth ? 3 * depth : 0;  // RGB
        case 4:
            return depth >= 8 && anyDepth ? 2 * depth : 0;  // grey + alpha
        case 6:
            return depth >= 8 && anyDepth ? 4 * depth : 0;  // RGBA
        default:
            return 0;
    }
}

// Walks the whole chunk list before libpng sees a byte. libpng trusts a chunk's declared length and
// allocates for it before it finds the data missing, so every chunk must fit in the file, ancillary
// chunks stay small, the picture must end with IEND, and the compressed pixel data must be able to
// hold the declared picture at deflate's best ratio. The header's size is checked here too, so an
// oversized picture is refused with its own numbers.
bool CheckStructure(std::span<const std::uint8_t> bytes, std::string& error) {
    auto refuse = [&](const std::string& why) {
        error = "PNG refused: " + why;
        return false;
    };
    std::size_t at = 8;
    std::uint64_t pixelDataBytes = 0, neededPixelBytes = 0;
    bool sawHeader = false;
    for (int chunks = 0;; ++chunks) {
        if (bytes.size() - at < 12) return refuse("the file ends before its IEND chunk");
        if (chunks >= kMaxPngChunks) return refuse("more than " + std::to_string(kMaxPngChunks) + " chunks");
        const std::uint32_t length = ReadU32(bytes, at);
        const std::uint8_t* type = bytes.data() + at + 4;
        const std::string name(reinterpret_cast<const char*>(type), 4);
        for (int k = 0; k < 4; ++k)
            if (!std::isalpha(type[k])) return refuse("a chunk with a type that is not four letters");
        const std::size_t holds = bytes.size() - at - 8;  // what follows the length and type
        if (std::uint64_t{length} + 4 > holds)
            return refuse("chunk " + name + " declares " + std::to_string(length) +
                          " bytes, the file holds " + std::to_string(holds));
        if (!sawHeader) {
            if (name != "IHDR" || length != 13) return refuse("no IHDR header");
            std::string sizeError;
            const std::uint32_t width = ReadU32(bytes, at + 8), height = ReadU32(bytes, at + 12);
            if (!CheckImageSize(width, height, sizeError)) return refuse(sizeError);
            const int bits = StoredBitsPerPixel(bytes[at + 17], bytes[at + 16]);
            if (bits == 0) return refuse("an invalid colour type or bit depth");
            neededPixelBytes = (std::uint64_t{width} * bits + 7) / 8 * height;
            sawHeader = true;
        } else if (IsAncillary(type) && length > kMaxPngAncillaryChunk) {
            return refuse("chunk " + name + " holds " + std::to_string(length) + " bytes, more than " +
                          std::to_string(kMaxPngAncillaryChunk));
        }
        if (name == "IDAT") pixelDataBytes += length;
        at += 12 + std::size_t{length};
        if (name == "IEND") break;
    }
    if (pixelDataBytes * kMaxDeflateRatio < neededPixelBytes)
        return refuse(std::to_string(pixelDataBytes) +
                      " bytes of pixel data cannot hold the declared picture");
    return true;
}

}  // namespace

bool PngCodec::Decode(std::span<const std::uint8_t> bytes, PixelImage& out, std::string& error) {
    out = PixelImage{};
    if (DetectImageFormat(bytes) != ImageFormat::Png) {
        error = "not a PNG image";
        return false;
    }
    if (!CheckStructure(bytes, error)) return false;
    DecodeState state;
    state.reader = {bytes.data(), bytes.size(), 0};
    state.out = &out;

    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, OnError, OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "out of memory starting the PNG decoder";
        return false;
    }
    const bool ok = DecodeWithJump(png, info, state);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) {
        out = PixelImage{};
        error = std::string("PNG refused: ") + state.message;
    }
    return ok;
}

std::vector<std::uint8_t> PngCodec::Encode(const std::uint8_t* firstRow, int width, int height,
                                           std::ptrdiff_t rowStride) {
    // Our own pixels, not an untrusted file: the decoders' limit does not apply, only a screen's
    // size (a screenshot or photo of a 3840 x 2160 window is written whole).
    if (!firstRow || width < 1 || height < 1 || width > kMaxEncodeSide || height > kMaxEncodeSide) {
        Log::Error("PNG encode: " +
                   (firstRow ? "image size " + std::to_string(width) + " x " + std::to_string(height) +
                                   " is outside 1.." + std::to_string(kMaxEncodeSide)
                             : std::string("no pixels")));
        return {};
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;

    // libpng takes the lowest address of the buffer and a stride in components (bytes at 8 bits);
    // a negative stride means the bottom row comes first in memory.
    const auto strideComponents = static_cast<png_int_32>(rowStride);
    const std::uint8_t* bufferStart = rowStride >= 0 ? firstRow : firstRow + rowStride * (height - 1);

    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, bufferStart, strideComponents, nullptr)) {
        Log::Error(std::string("PNG encode failed: ") + image.message);
        png_image_free(&image);
        return {};
    }
    std::vector<std::uint8_t> bytes(size);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, bufferStart, strideComponents, nullptr)) {
        Log::Error(std::string("PNG encode failed: ") + image.message);
        png_image_free(&image);
        return {};
    }
    bytes.resize(size);
    return bytes;
}

std::vector<std::uint8_t> PngCodec::Encode(const PixelImage& image) {
    return Encode(image.rgba.data(), image.width, image.height,
                  static_cast<std::ptrdiff_t>(image.rowBytes()));
}

}  // namespace eng
