// Texture2D: an RGBA8 picture kept on the CPU (row 0 is the bottom row, as GL has it) with pixel
// access, bilinear sampling, PNG/JPEG load and save, and a lazily uploaded GPU copy.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Color32.h"

namespace eng {

class GpuResource;

enum class FilterMode { Point, Bilinear };
enum class TextureWrapMode { Clamp, Repeat };

class Texture2D {
  public:
    // Sizes below 1 become 1. With `mipChain` the GPU copy carries mipmaps rebuilt on Apply(true).
    Texture2D(int width, int height, bool mipChain = true);
    ~Texture2D();
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

    std::string name;
    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;

    int width() const { return width_; }
    int height() const { return height_; }
    bool mipChain() const { return mipChain_; }

    // Coordinates outside the picture are clamped or wrapped by wrapMode, for reads and writes alike.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color& color);
    // Row by row from the bottom row, width() * height() colours.
    std::vector<Color> GetPixels() const;
    // A block of w x h colours starting at (x, y), row by row from its bottom row. A block that does
    // not lie inside the picture, or too few colours, is refused with a log line and nothing written.
    std::vector<Color> GetPixels(int x, int y, int w, int h) const;
    bool SetPixels(const std::vector<Color>& colors);
    bool SetPixels(int x, int y, int w, int h, const std::vector<Color>& colors);

    // Bilinear sample at texture coordinates (u, v), (0, 0) the bottom-left corner of the picture and
    // (1, 1) its top-right. Pixel i's centre lies at (i + 0.5) / width; neighbours beyond the edge
    // are clamped or wrapped by wrapMode.
    Color GetPixelBilinear(float u, float v) const;

    // Direct access for bulk work (painting, hashing, uploads). Call Apply() after changing it.
    std::vector<Color32>& pixels32() { return pixels_; }
    const std::vector<Color32>& pixels32() const { return pixels_; }

    // Changes the size; the pixels become transparent black.
    void Resize(int width, int height);

    // Replaces size and pixels with a PNG or JPEG (at most 2048 x 2048) and marks the texture for
    // upload. Bad data leaves the texture as it was and returns false with a log line.
    bool LoadImage(std::span<const std::uint8_t> bytes);
    // Empty on failure (logged).
    std::vector<std::uint8_t> EncodeToPNG() const;
    std::vector<std::uint8_t> EncodeToJPG(int quality = 75) const;

    // Marks the CPU pixels as the version the GPU should show; the device uploads them the next time
    // the texture is drawn. Costs nothing without a GPU.
    void Apply(bool updateMipmaps = true);

    // For render devices: bumped by Apply, LoadImage and Resize; whether the last Apply asked for mips.
    std::uint64_t contentVersion() const { return contentVersion_; }
    bool mipmapsRequested() const { return mipmapsRequested_; }
    GpuResource* gpuResource() const { return gpu_.get(); }
    void SetGpuResource(std::unique_ptr<GpuResource> resource) const;

  private:
    int WrapX(int x) const;
    int WrapY(int y) const;
    bool BlockInside(int x, int y, int w, int h) const;

    int width_;
    int height_;
    bool mipChain_;
    std::vector<Color32> pixels_;
    std::uint64_t contentVersion_ = 1;
    bool mipmapsRequested_ = true;
    mutable std::unique_ptr<GpuResource> gpu_;
};

}  // namespace eng
