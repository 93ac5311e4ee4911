// Texture2D's CPU side: pixel access, sampling and the image codecs. GPU upload lives in the device.
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/image/PixelImage.h"
#include "engine/image/JpegCodec.h"
#include "engine/image/PngCodec.h"
#include "engine/render/GpuResource.h"

namespace eng {
namespace {

// One conversion rule for the whole engine: Color32's (clamp, round to nearest; byte / 255).
Color32 ToColor32(const Color& c) {
    return Color32(c);
}
Color ToColor(const Color32& c) {
    return static_cast<Color>(c);
}

// t is not clamped; GetPixelBilinear passes fractions from 0 up to 1.
Color Mix(const Color& a, const Color& b, float t) {
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

int Wrap(int i, int size, TextureWrapMode mode) {
    if (mode == TextureWrapMode::Clamp) return std::clamp(i, 0, size - 1);
    // In C++ the remainder takes the sign of i, so -1 % 4 is -1 and needs size added to become 3.
    // With Clamp, -1 gives 0 and 5 gives 3 for a size of 4. The size must be at least 1.
    const int r = i % size;
    return r < 0 ? r + size : r;
}

static_assert(sizeof(Color32) == 4, "pixels32() is handed to codecs and GL as packed RGBA8");

}  // namespace

// Sizes below 1 become 1, so Wrap never divides by zero and there is always a pixel to read. The
// image starts fully transparent black.
Texture2D::Texture2D(int width, int height, bool mipChain)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      mipChain_(mipChain),
      pixels_(static_cast<std::size_t>(width_) * height_, Color32{0, 0, 0, 0}) {}

// Defined where GpuResource.h is included, so the type is complete when gpu_ is destroyed.
Texture2D::~Texture2D() = default;

int Texture2D::WrapX(int x) const {
    return Wrap(x, width_, wrapMode);
}
int Texture2D::WrapY(int y) const {
    return Wrap(y, height_, wrapMode);
}

// Any coordinates are valid because they are wrapped first. On a 4 x 3 repeating texture (-1, 3)
// reads pixel (3, 0), index 3.
Color Texture2D::GetPixel(int x, int y) const {
    return ToColor(pixels_[static_cast<std::size_t>(WrapY(y)) * width_ + WrapX(x)]);
}

// Coordinates outside the image write to the wrapped pixel instead of being ignored. The content
// version does not change until Apply() is called.
void Texture2D::SetPixel(int x, int y, const Color& color) {
    pixels_[static_cast<std::size_t>(WrapY(y)) * width_ + WrapX(x)] = ToColor32(color);
}

std::vector<Color> Texture2D::GetPixels() const {
    return GetPixels(0, 0, width_, height_);
}

bool Texture2D::BlockInside(int x, int y, int w, int h) const {
    // Comparing x with width_ - w avoids the overflow that x + w could hit. In a width of 8 a
    // block 3 wide may start at 5 at the latest; an empty block may even start at 8.
    return x >= 0 && y >= 0 && w >= 0 && h >= 0 && x <= width_ - w && y <= height_ - h;
}

// Blocks are not wrapped, unlike single pixels. An empty result means either a refused block or
// one of zero size.
std::vector<Color> Texture2D::GetPixels(int x, int y, int w, int h) const {
    if (!BlockInside(x, y, w, h)) {
        std::ostringstream text;
        text << "Texture2D '" << name << "': GetPixels block " << x << "," << y << " " << w << "x" << h
             << " is outside " << width_ << "x" << height_;
        Log::Error(text.str());
        return {};
    }
    std::vector<Color> out;
    out.reserve(static_cast<std::size_t>(w) * h);
    for (int row = y; row < y + h; ++row)
        for (int col = x; col < x + w; ++col)
            out.push_back(ToColor(pixels_[static_cast<std::size_t>(row) * width_ + col]));
    return out;
}

bool Texture2D::SetPixels(const std::vector<Color>& colors) {
    return SetPixels(0, 0, width_, height_, colors);
}

bool Texture2D::SetPixels(int x, int y, int w, int h, const std::vector<Color>& colors) {
    // Negative sizes count as 0 here, as converting them to size_t would give a huge number;
    // BlockInside then refuses them. Surplus colours are ignored.
    const bool enough = colors.size() >= static_cast<std::size_t>(std::max(0, w)) * std::max(0, h);
    if (!BlockInside(x, y, w, h) || !enough) {
        std::ostringstream text;
        text << "Texture2D '" << name << "': SetPixels block " << x << "," << y << " " << w << "x" << h
             << " with " << colors.size() << " colours does not fit " << width_ << "x" << height_
             << "; nothing written";
        Log::Error(text.str());
        return false;
    }
    std::size_t i = 0;
    for (int row = y; row < y + h; ++row)
        for (int col = x; col < x + w; ++col)
            pixels_[static_cast<std::size_t>(row) * width_ + col] = ToColor32(colors[i++]);
    return true;
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
    // Fold the coordinates into one period (repeat) or just past the edges (clamp), where the result
    // no longer changes, so the pixel indices below stay small.
    auto fold = [this](float t) {
        // NaN or infinity would make the later conversion to int undefined, so it samples at 0.
        if (!std::isfinite(t)) return 0.0f;
        // Repeat turns -0.25 into 0.75. For Clamp the limits lie a full image beyond each edge,
        // where both neighbours are already the same edge pixel.
        return wrapMode == TextureWrapMode::Repeat ? t - std::floor(t) : std::clamp(t, -1.0f, 2.0f);
    };
    // Continuous pixel coordinates in which integers are pixel centres.
    const float fx = fold(u) * width_ - 0.5f;
    const float fy = fold(v) * height_ - 0.5f;
    // With width 4, u = 0.5 gives fx = 1.5, an even mix of pixels 1 and 2. At u = 0 fx is -0.5,
    // and floor gives -1 with a fraction of 0.5; a plain cast would give 0 and a negative
    // fraction.
    const float x0 = std::floor(fx);
    const float y0 = std::floor(fy);
    const float tx = fx - x0;
    const float ty = fy - y0;
    const int x = static_cast<int>(x0);
    const int y = static_cast<int>(y0);
    // The right and upper neighbours may lie one past the edge; GetPixel wraps or clamps them.
    const Color bottom = Mix(GetPixel(x, y), GetPixel(x + 1, y), tx);
    const Color top = Mix(GetPixel(x, y + 1), GetPixel(x + 1, y + 1), tx);
    return Mix(bottom, top, ty);
}

// Discards the old pixels rather than scaling them, and raises the content version itself without
// waiting for Apply().
void Texture2D::Resize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    pixels_.assign(static_cast<std::size_t>(width_) * height_, Color32{0, 0, 0, 0});
    ++contentVersion_;
}

bool Texture2D::LoadImage(std::span<const std::uint8_t> bytes) {
    PixelImage image;
    std::string error;
    // Decodes into a temporary image, so a failure leaves this texture's size and pixels as they
    // were.
    if (!DecodeImage(bytes, image, error)) {
        Log::Error("Texture2D '" + name + "': LoadImage: " + error);
        return false;
    }
    width_ = image.width;
    height_ = image.height;
    pixels_.resize(static_cast<std::size_t>(width_) * height_);
    // Decoded rows run top to bottom; ours run bottom to top.
    auto* target = reinterpret_cast<std::uint8_t*>(pixels_.data());
    // With height 3, decoded row 0 lands in row 2 and row 2 in row 0.
    for (int y = 0; y < height_; ++y)
        std::copy_n(&image.rgba[static_cast<std::size_t>(y) * image.rowBytes()], image.rowBytes(),
                    target + static_cast<std::size_t>(height_ - 1 - y) * image.rowBytes());
    // Marks the new content as ready with mipmaps requested, so the caller need not call Apply()
    // again.
    Apply(true);
    return true;
}

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const {
    const auto rowBytes = static_cast<std::ptrdiff_t>(width_) * 4;
    const auto* bottomRow = reinterpret_cast<const std::uint8_t*>(pixels_.data());
    // Starts at the top row, stored last, and steps back through memory to give PNG its
    // top-to-bottom order.
    return PngCodec::Encode(bottomRow + rowBytes * (height_ - 1), width_, height_, -rowBytes);
}

std::vector<std::uint8_t> Texture2D::EncodeToJPG(int quality) const {
    // Passes the rows as stored, bottom row first, without the negative stride used for PNG.
    return JpegCodec::Encode(reinterpret_cast<const std::uint8_t*>(pixels_.data()), width_, height_, quality,
                             true);
}

// Does no upload or mipmap work itself; it records the request and raises the version, by which an
// older copy can be recognised as stale.
void Texture2D::Apply(bool updateMipmaps) {
    ++contentVersion_;
    mipmapsRequested_ = updateMipmaps;
}

// Takes ownership and lets go of the resource held before. Being const, it can be called through a
// const texture, as attaching a resource leaves the pixels unchanged.
void Texture2D::SetGpuResource(std::unique_ptr<GpuResource> resource) const {
    gpu_ = std::move(resource);
}

}  // namespace eng
