// TurboJPEG behind JpegCodec.
#include "engine/image/JpegCodec.h"

#include <turbojpeg.h>

#include <algorithm>
#include <memory>

#include "engine/core/Log.h"

namespace eng {
namespace {

struct HandleCloser {
    void operator()(void* handle) const {
        if (handle) tjDestroy(handle);
    }
};
using TjHandle = std::unique_ptr<void, HandleCloser>;

}  // namespace

bool JpegCodec::Decode(std::span<const std::uint8_t> bytes, PixelImage& out, std::string& error) {
    out = PixelImage{};
    if (DetectImageFormat(bytes) != ImageFormat::Jpeg) {
        error = "not a JPEG image";
        return false;
    }
    TjHandle handle(tjInitDecompress());
    if (!handle) {
        error = "cannot start the JPEG decoder";
        return false;
    }
    // A truncated file can pass the header call with width and height never written: start at 0.
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    const auto size = static_cast<unsigned long>(bytes.size());
    if (tjDecompressHeader3(handle.get(), bytes.data(), size, &width, &height, &subsampling, &colorspace) !=
        0) {
        error = std::string("JPEG refused: ") + tjGetErrorStr2(handle.get());
        return false;
    }
    std::string sizeError;
    if (!CheckImageSize(width, height, sizeError)) {
        error = "JPEG refused: " + sizeError;
        return false;
    }
    PixelImage decoded;
    decoded.width = width;
    decoded.height = height;
    decoded.rgba.resize(decoded.rowBytes() * height);
    if (tjDecompress2(handle.get(), bytes.data(), size, decoded.rgba.data(), width, 0, height, TJPF_RGBA,
                      TJFLAG_STOPONWARNING) != 0) {
        error = std::string("JPEG refused: ") + tjGetErrorStr2(handle.get());
        return false;
    }
    out = std::move(decoded);
    return true;
}

std::vector<std::uint8_t> JpegCodec::Encode(const std::uint8_t* rgba, int width, int height, int quality,
                                            bool bottomUp) {
    std::string sizeError;
    if (!rgba || !CheckImageSize(width, height, sizeError)) {
        Log::Error("JPEG encode: " + (rgba ? sizeError : std::string("no pixels")));
        return {};
    }
    TjHandle handle(tjInitCompress());
    if (!handle) {
        Log::Error("JPEG encode: cannot start the encoder");
        return {};
    }
    unsigned char* jpeg = nullptr;
    unsigned long jpegSize = 0;
    const int flags = (bottomUp ? TJFLAG_BOTTOMUP : 0);
    if (tjCompress2(handle.get(), rgba, width, 0, height, TJPF_RGBA, &jpeg, &jpegSize, TJSAMP_420,
                    std::clamp(quality, 1, 100), flags) != 0) {
        Log::Error(std::string("JPEG encode failed: ") + tjGetErrorStr2(handle.get()));
        tjFree(jpeg);
        return {};
    }
    std::vector<std::uint8_t> bytes(jpeg, jpeg + jpegSize);
    tjFree(jpeg);
    return bytes;
}

std::vector<std::uint8_t> JpegCodec::Encode(const PixelImage& image, int quality) {
    return Encode(image.rgba.data(), image.width, image.height, quality);
}

}  // namespace eng
