// PixelImage: decoded 8-bit RGBA pixels (top row first) and the size limit every decoder enforces.
// The codecs (PngCodec, JpegCodec) and Texture2D::LoadImage meet here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace eng {

// Images from the network, stored settings or files are untrusted: no decoder allocates for an
// image whose declared width or height is above this.
inline constexpr int kMaxImageSide = 2048;

enum class ImageFormat { Unknown, Png, Jpeg };

struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, top row first

    std::size_t rowBytes() const { return static_cast<std::size_t>(width) * 4; }
};

// Looks at the signature bytes only.
ImageFormat DetectImageFormat(std::span<const std::uint8_t> bytes);

// True when width and height are both in 1..kMaxImageSide; otherwise writes why into `error`.
bool CheckImageSize(long long width, long long height, std::string& error);

// Decodes a PNG or JPEG by its signature. On failure `out` is left empty and `error` says why.
bool DecodeImage(std::span<const std::uint8_t> bytes, PixelImage& out, std::string& error);

}  // namespace eng
