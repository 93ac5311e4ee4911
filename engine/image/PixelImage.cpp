// Format sniffing, the shared size check and the PNG/JPEG dispatch.
#include "engine/image/PixelImage.h"

#include <sstream>

#include "engine/image/JpegCodec.h"
#include "engine/image/PngCodec.h"

namespace eng {

// Recognises a picture by its leading bytes and hands it to the matching codec, which fills the
// image or the error text. Detection compares only the signature, after checking that enough bytes
// exist, so a match does not mean the rest is valid. The size check is shared with the codecs.
ImageFormat DetectImageFormat(std::span<const std::uint8_t> bytes) {
    static constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() >= 8 && std::equal(kPngSignature, kPngSignature + 8, bytes.begin()))
        return ImageFormat::Png;
    if (bytes.size() >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff)
        return ImageFormat::Jpeg;
    return ImageFormat::Unknown;
}

bool CheckImageSize(long long width, long long height, std::string& error) {
    // The long long parameters let a codec pass an unsigned 32-bit header value without it turning
    // negative.
    if (width >= 1 && height >= 1 && width <= kMaxImageSide && height <= kMaxImageSide) return true;
    std::ostringstream text;
    text << "image size " << width << " x " << height << " is outside 1.." << kMaxImageSide;
    error = text.str();
    return false;
}

bool DecodeImage(std::span<const std::uint8_t> bytes, PixelImage& out, std::string& error) {
    switch (DetectImageFormat(bytes)) {
        case ImageFormat::Png:
            return PngCodec::Decode(bytes, out, error);
        case ImageFormat::Jpeg:
            return JpegCodec::Decode(bytes, out, error);
        case ImageFormat::Unknown:
            break;
    }
    // The codecs reset `out` themselves; this path reaches neither, so it must do so here.
    out = PixelImage{};
    error = "not a PNG or JPEG image";
    return false;
}

}  // namespace eng
