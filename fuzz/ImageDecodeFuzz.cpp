// libFuzzer target for the picture decoders through DecodeImage, the entry every stranger's picture
// takes: any bytes must decode within the size limit or be refused, without a crash, a leak or a
// large allocation. Run it under -malloc_limit_mb so that one counts as a finding.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "engine/image/PixelImage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    eng::PixelImage image;
    std::string error;
    if (eng::DecodeImage(std::span<const std::uint8_t>(data, size), image, error)) {
        std::string sizeError;
        if (!eng::CheckImageSize(image.width, image.height, sizeError)) std::abort();
        if (image.rgba.size() != image.rowBytes() * static_cast<std::size_t>(image.height)) std::abort();
    } else if (error.empty() || !image.rgba.empty()) {
        std::abort();
    }
    return 0;
}
