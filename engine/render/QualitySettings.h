// QualitySettings: the engine's graphics quality values that the renderer and the GL device honour
// each frame (texture filtering and size, shader detail, sun shadows, plant level of detail). The
// game steps them from its options; tests reset them.
#pragma once

#include <cstdint>

namespace eng {

enum class AnisotropicFiltering { Disable, Enable, ForceEnable };
enum class ShadowProjection { CloseFit, StableFit };
enum class LightShadows { None, Hard, Soft };

class QualitySettings {
  public:
    // Disable: plain trilinear; Enable: 4x on mipmapped textures; ForceEnable: 16x (both as far as
    // the driver's anisotropic filtering extension allows, nothing when it has none). On a software
    // rasteriser Enable stays trilinear: see MaxAnisotropy.
    static AnisotropicFiltering anisotropicFiltering;
    // Mip levels dropped when a mipmapped texture is uploaded: 0 full size, 1 half, 2 quarter.
    // Textures without mips (interface, fonts) always keep their size.
    static int masterTextureLimit;
    // Multisample count asked for; the window is made before any option is read, so it is kept only.
    static int antiAliasing;
    // Shader level of detail: below 400 the lit shader drops point lights, from 800 it adds a
    // highlight of the sun, from 1600 a sky-and-ground ambient.
    static int globalMaximumLOD;
    // Sun shadows: drawn out to this distance from the camera in this many cascades (0 or a distance
    // of 0: none). The sun itself must cast shadows (Light::shadows).
    static float shadowDistance;
    static int shadowCascades;
    static ShadowProjection shadowProjection;
    // Multiplies the distances at which plants turn into billboards and stop being drawn.
    static float lodBias;

    // Bumped by every setter below, so devices notice changes that need new uploads.
    static std::uint64_t version() { return version_; }
    static void SetMasterTextureLimit(int limit);
    // Texture sizes count from here: `size` >> masterTextureLimit, at least 1.
    static int LimitedSize(int size, bool mipmapped);

    // The anisotropy a texture is sampled with under anisotropicFiltering. `driverMost` is the
    // driver's limit (1: no anisotropic filtering). A software rasteriser (llvmpipe) filters
    // anisotropically pixel by pixel, which made a garden's frame ten times slower for a barely
    // visible gain, so there only ForceEnable asks for it.
    static float MaxAnisotropy(bool mipmapped, float driverMost, bool softwareRasterizer);

    static const char* Name(AnisotropicFiltering value);

    // The engine's defaults: everything full, no shadows.
    static void Reset();

  private:
    static std::uint64_t version_;
};

}  // namespace eng
