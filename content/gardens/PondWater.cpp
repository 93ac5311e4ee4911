// Golden Pond's water: a warm, dark body under an evening sky, and a depth map over the terrain.
#include "content/gardens/PondWater.h"

#include <algorithm>
#include <cmath>

#include "content/tools/LevelRecipe.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"

namespace content {

std::shared_ptr<eng::Texture2D> MakeWaterDepthMap(const GardenBase& base, float level) {
    constexpr int kSize = 512;
    constexpr float kCell = kTerrainSize / kSize;
    auto map = std::make_shared<eng::Texture2D>(kSize, kSize, false);
    map->name = "Pond depth";
    map->wrapMode = eng::TextureWrapMode::Clamp;
    map->filterMode = eng::FilterMode::Bilinear;
    std::vector<eng::Color32>& texels = map->pixels32();
    for (int j = 0; j < kSize; ++j)
        for (int i = 0; i < kSize; ++i) {
            const float x = kTerrainCorner + (static_cast<float>(i) + 0.5f) * kCell;
            const float z = kTerrainCorner + (static_cast<float>(j) + 0.5f) * kCell;
            const float depth = std::clamp((level - GroundHeight(base, x, z)) / kWaterDepthRange, 0.0f, 1.0f);
            const auto v = static_cast<std::uint8_t>(std::lround(depth * 255));
            texels[static_cast<std::size_t>(j) * kSize + i] = eng::Color32(v, v, v, 255);
        }
    map->Apply(false);
    return map;
}

std::shared_ptr<eng::Material> MakePondWater(const GardenBase& base, float level, const eng::Color& sky) {
    auto water = std::make_shared<eng::Material>(eng::ShaderKind::Water, "Sea");
    // A deep green-teal body; the peach horizon and the soft blue evening sky overhead in its mirror.
    water->SetColor(eng::Color(0.16f, 0.30f, 0.32f, 0.9f));
    water->SetColor("_SkyColor", eng::Color::Lerp(sky, eng::Color(1.0f, 0.90f, 0.78f, 1), 0.25f));
    water->SetColor("_ZenithColor", eng::Color(0.52f, 0.60f, 0.82f, 1));
    water->SetTexture("_DepthMap", MakeWaterDepthMap(base, level));
    // World (x, z) to map coordinates: the map spans the terrain from its corner.
    water->SetColor("_DepthST", eng::Color(1.0f / kTerrainSize, 1.0f / kTerrainSize,
                                           -kTerrainCorner / kTerrainSize, -kTerrainCorner / kTerrainSize));
    water->SetFloat("_DepthRange", kWaterDepthRange);
    return water;
}

}  // namespace content
