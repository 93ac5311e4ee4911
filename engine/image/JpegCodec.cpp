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

// Application data and comments: nothing here reads them.
constexpr std::size_t kMaxJpegMetadataBytes = 256u << 10;
// A progressive picture has about ten scans; thousands of tiny ones only cost time.
constexpr int kMaxJpegScans = 100;

bool IsStandalone(std::uint8_t marker) {
    return marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7);  // TEM, RSTn
}

bool IsFrameHeader(std::uint8_t marker) {
    return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

// Returns the offset just past a scan's entropy-coded data: the next 0xFF that starts a marker.
std::size_t SkipEntropyData(std::span<const std::uint8_t> bytes, std::size_t at) {
    for (; at + 1 < bytes.size(); ++at)
        if (bytes[at] == 0xff && bytes[at + 1] != 0x00 && !(bytes[at + 1] >= 0xd0 && bytes[at + 1] <= 0xd7))
            return at;
    return bytes.size();
}

// Blocks of 8 x 8 that a frame header declares over all its components, or 0 when it cannot say.
// Every block's first coefficient costs at least one bit of Huffman-coded data.
std::size_t DeclaredBlocks(std::span<const std::uint8_t> segment, long long width, long long height) {
    // length (2), precision (1), height (2), width (2), component count (1), then per component its
    // id, its sampling factors (horizontal << 4 | vertical) and its table.
    const std::size_t components = segment.size() > 7 ? segment[7] : 0;
    if (components == 0 || segment.size() < 8 + 3 * components) return 0;
    auto horizontal = [&](std::size_t c) { return std::max(1, segment[8 + 3 * c + 1] >> 4); };
    auto vertical = [&](std::size_t c) { return std::max(1, segment[8 + 3 * c + 1] & 0xf); };
    int maxH = 1, maxV = 1;
    for (std::size_t c = 0; c < components; ++c) {
        maxH = std::max(maxH, horizontal(c));
        maxV = std::max(maxV, vertical(c));
    }
    std::size_t blocks = 0;
    for (std::size_t c = 0; c < components; ++c) {
        const long long w = (width * horizontal(c) + maxH - 1) / maxH;
        const long long h = (height * vertical(c) + maxV - 1) / maxV;
        blocks += static_cast<std::size_t>((w + 7) / 8 * ((h + 7) / 8));
    }
    return blocks;
}

// Walks every marker segment and scan before the decoder starts: each segment must fit in the file,
// metadata and scans stay few, the file must reach its end marker, and the coded data must be long
// enough for the declared picture (with Huffman coding each block costs at least one bit; with
// arithmetic coding, which can cost less, each 32 x 32 square at least one bit). A cut-off or
// inflated file is refused before anything is allocated for it.
bool CheckStructure(std::span<const std::uint8_t> bytes, std::string& error) {
    auto refuse = [&](const std::string& why) {
        error = "JPEG refused: " + why;
        return false;
    };
    std::size_t at = 2, metadata = 0, codedBytes = 0, huffmanBlocks = 0;
    long long width = 0, height = 0;
    int scans = 0;
    while (true) {
        while (at < bytes.size() && bytes[at] == 0xff && at + 1 < bytes.size() && bytes[at + 1] == 0xff)
            ++at;
        if (at + 1 >= bytes.size()) return refuse("the file ends before its end marker");
        if (bytes[at] != 0xff) return refuse("a marker is missing where one must start");
        const std::uint8_t marker = bytes[at + 1];
        at += 2;
        if (marker == 0xd9) break;
        if (IsStandalone(marker)) continue;
        if (bytes.size() - at < 2) return refuse("the file ends inside a marker");
        const std::size_t length = std::size_t{bytes[at]} << 8 | bytes[at + 1];
        if (length < 2 || length > bytes.size() - at)
            return refuse("a segment declares " + std::to_string(length) + " bytes, the file holds " +
                          std::to_string(bytes.size() - at));
        if ((marker >= 0xe0 && marker <= 0xef) || marker == 0xfe) {
            metadata += length;
            if (metadata > kMaxJpegMetadataBytes)
                return refuse("more than " + std::to_string(kMaxJpegMetadataBytes) + " bytes of metadata");
        }
        if (IsFrameHeader(marker) && length >= 7) {
            height = bytes[at + 3] << 8 | bytes[at + 4];
            width = bytes[at + 5] << 8 | bytes[at + 6];
            const bool arithmetic = marker >= 0xc9;
            if (!arithmetic) huffmanBlocks = DeclaredBlocks(bytes.subspan(at, length), width, height);
        }
        at += length;
        if (marker == 0xda) {
            if (++scans > kMaxJpegScans)
                return refuse("more than " + std::to_string(kMaxJpegScans) + " scans");
            const std::size_t end = SkipEntropyData(bytes, at);
            codedBytes += end - at;
            at = end;
        }
    }
    if (scans == 0 || width == 0) return refuse("no picture before the end marker");
    std::string sizeError;
    if (!CheckImageSize(width, height, sizeError)) return refuse(sizeError);
    const auto leastBits =
        std::max(huffmanBlocks, static_cast<std::size_t>((width + 31) / 32 * ((height + 31) / 32)));
    if (codedBytes * 8 < leastBits)
        return refuse(std::to_string(codedBytes) + " bytes of coded data cannot hold the declared picture");
    return true;
}

}  // namespace

bool JpegCodec::Decode(std::span<const std::uint8_t> bytes, PixelImage& out, std::string& error) {
    out = PixelImage{};
    if (DetectImageFormat(bytes) != ImageFormat::Jpeg) {
        error = "not a JPEG image";
        return false;
    }
    if (!CheckStructure(bytes, error)) return false;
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
                      TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS) != 0) {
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
