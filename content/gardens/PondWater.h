// The pond's water surface material: the water's own colour, the sky it mirrors, and a map of how
// deep the water stands over the ground, from which the surface fades out along the shore.
#pragma once

#include <memory>

#include "content/gardens/GardenBuilder.h"
#include "engine/math/Color.h"

namespace eng {
class Material;
class Texture2D;
}  // namespace eng

namespace content {

// Depth the map's full value stands for; deeper water reads as this deep.
inline constexpr float kWaterDepthRange = 16;

// Water depth (level − ground, 0 on dry land) over the whole terrain, one texel per 2.5 units,
// bilinear and clamped. Texel (i, j) holds the depth at the terrain corner + (i + 0.5, j + 0.5) × cell.
std::shared_ptr<eng::Texture2D> MakeWaterDepthMap(const GardenBase& base, float level);

// A ShaderKind::Water material for a surface at `level` reflecting `sky`.
std::shared_ptr<eng::Material> MakePondWater(const GardenBase& base, float level, const eng::Color& sky);

}  // namespace content
