// JPEG decode (size-limited, truncated or corrupt input refused) and baseline encode (TurboJPEG).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/image/PixelImage.h"

namespace eng {

class JpegCodec {
  public:
    // Decodes into RGBA8 with alpha 255. Warnings (such as a premature end of data) count as failure,
    // so a cut-off transfer never shows up as a half-grey picture. Every marker segment is checked
    // first (inside the file, at most 256 KiB of metadata and 100 scans, an end marker, enough coded
    // data for the header's size), so a hostile file is refused before the decoder allocates.
    static bool Decode(std::span<const std::uint8_t> bytes, PixelImage& out, std::string& error);

    // Baseline JPEG of RGBA8 pixels (alpha dropped), quality clamped to 1..100, 4:2:0 chroma.
    // `bottomUp` says the buffer's first row is the bottom of the picture (GL order).
    // Empty on failure (logged).
    static std::vector<std::uint8_t> Encode(const std::uint8_t* rgba, int width, int height, int quality,
                                            bool bottomUp = false);
    static std::vector<std::uint8_t> Encode(const PixelImage& image, int quality);
};

}  // namespace eng
