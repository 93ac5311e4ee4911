// PNG decode (size-limited, corrupt input refused with a message) and encode (libpng).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/image/PixelImage.h"

namespace eng {

class PngCodec {
  public:
    // Any PNG (palette, grey, 16-bit, interlaced) becomes 8-bit RGBA. The whole chunk list is checked
    // first (every chunk inside the file, ancillary chunks at most 64 KiB, an IEND, enough pixel data
    // for the header's size within kMaxImageSide), so a hostile file is refused before libpng allocates.
    static bool Decode(std::span<const std::uint8_t> bytes, PixelImage& out, std::string& error);

    // Encodes RGBA8. `firstRow` is the top row of the picture; `rowStride` is the signed byte step
    // from one row to the next one down, so a bottom-up buffer (a GL read-back) passes its last row
    // and a negative stride. Empty on failure (logged).
    static std::vector<std::uint8_t> Encode(const std::uint8_t* firstRow, int width, int height,
                                            std::ptrdiff_t rowStride);
    static std::vector<std::uint8_t> Encode(const PixelImage& image);
};

}  // namespace eng
