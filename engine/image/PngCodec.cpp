// libpng behind PngCodec. libpng reports errors by longjmp, so everything the jump could skip lives
// in the caller's frame (DecodeState) and the function holding setjmp keeps no C++ objects of its own.
#include "engine/image/PngCodec.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

#include "engine/core/Log.h"

namespace eng {
namespace {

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

// The first chunk of a PNG must be IHDR; its size fields are read straight from the bytes so an
// oversized picture is refused with its own numbers before libpng is even started.
bool CheckDeclaredSize(std::span<const std::uint8_t> bytes, std::string& error) {
    if (bytes.size() < 24 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) {
        error = "PNG refused: no IHDR header";
        return false;
    }
    auto readU32 = [&](std::size_t at) {
        return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
               std::uint32_t{bytes[at + 2]} << 8 | std::uint32_t{bytes[at + 3]};
    };
    std::string sizeError;
    if (!CheckImageSize(readU32(16), readU32(20), sizeError)) {
        error = "PNG refused: " + sizeError;
        return false;
    }
    return true;
}

}  // namespace

bool PngCodec::Decode(std::span<const std::uint8_t> bytes, PixelImage& out, std::string& error) {
    out = PixelImage{};
    if (DetectImageFormat(bytes) != ImageFormat::Png) {
        error = "not a PNG image";
        return false;
    }
    if (!CheckDeclaredSize(bytes, error)) return false;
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
    std::string sizeError;
    if (!firstRow || !CheckImageSize(width, height, sizeError)) {
        Log::Error("PNG encode: " + (firstRow ? sizeError : std::string("no pixels")));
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
