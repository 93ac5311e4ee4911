// The three gardens' ground. Positions are world units; every feature is wrapped into the tile so
// the pictures repeat with it.
#include "content/tools/LevelRecipe.h"

#include <algorithm>
#include <cmath>

#include "content/textures/TileNoise.h"

namespace content {
namespace {

constexpr float kPi = 3.14159265f;

// Distance between two points of the repeating world (the shorter way round the tile).
float TileDistance(float x0, float z0, float x1, float z1) {
    // fmod keeps the sign of d, so both directions need folding into -320..320. Points at x = -310
    // and x = 310 differ by 620, which folds to -20, so they count as 20 apart.
    auto wrap = [](float d) {
        d = std::fmod(d, kTileSize);
        if (d > kTileSize * 0.5f) d -= kTileSize;
        if (d < -kTileSize * 0.5f) d += kTileSize;
        return d;
    };
    return std::hypot(wrap(x1 - x0), wrap(z1 - z0));
}

// Noise of the repeating world: `cells` lattice cells across the tile.
float WorldNoise(float x, float z, int cells, int octaves, std::uint32_t seed) {
    // A whole number of cells spans the tile, so the noise lattice meets itself at the tile's
    // edge. Measuring from kTerrainCorner keeps the coordinates at zero or above across the whole
    // terrain.
    const float s = static_cast<float>(cells) / kTileSize;
    return TileFbm((x - kTerrainCorner) * s, (z - kTerrainCorner) * s, cells, octaves, seed);
}

// Rises from 0 at a to 1 at b, level at both ends; a and b must differ, since their difference is
// the divisor. Callers mostly use one minus the result, which gives full strength near a feature
// and none far away: with 20, 140 and a distance of 80 both are 0.5.
float SmoothStep(float a, float b, float v) {
    const float t = std::clamp((v - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// A winding path: distance from a wavy line along x (repeating in both directions).
float PathDistance(float x, float z, float z0, float amplitude, float phase) {
    // The sine makes exactly one turn per tile, so the line joins up at the tile's x edges. The
    // distance is taken along z, not square to the line, so a path looks narrower where the line
    // runs steeply.
    const float wave = z0 + amplitude * std::sin(2 * kPi * x / kTileSize + phase);
    float d = std::fmod(std::fabs(z - wave), kTileSize);
    return std::min(d, kTileSize - d);
}

// The sycamore stands here; the pond of Golden Pond lies here.
constexpr float kTreeX = 40, kTreeZ = 60;
constexpr float kPondX = -20, kPondZ = 10, kPondRadius = 150;
// World units, while Height returns a fraction: with hills at 0.5 the pond's middle lies at 0.46 *
// 100 = 46, below this level, and the land beyond the basin at 66, above it.
constexpr float kPondLevel = 55;

// The index in these three lists is the kind number. Plants() picks kinds by fixed numbers, so
// reordering or inserting an entry changes what grows where.
const std::vector<PlantKind> kSycamoreKinds = {
    {"Plants/OldSycamore/Sycamore", 1.0f, 1.0f},    {"Plants/OldSycamore/YellowDaisy", 0.8f, 1.3f},
    {"Plants/OldSycamore/WhiteCosmos", 0.8f, 1.2f}, {"Plants/OldSycamore/LilacAllium", 0.8f, 1.4f},
    {"Plants/OldSycamore/Bush", 0.7f, 1.3f},        {"Plants/OldSycamore/GrassClump", 0.8f, 1.4f},
};
const std::vector<PlantKind> kPondKinds = {
    {"Plants/GoldenPond/CoralPoppy", 0.8f, 1.3f}, {"Plants/GoldenPond/MagentaSpire", 0.8f, 1.3f},
    {"Plants/GoldenPond/CreamRose", 0.8f, 1.2f},  {"Plants/GoldenPond/Reeds", 0.8f, 1.4f},
    {"Plants/GoldenPond/Bush", 0.7f, 1.2f},       {"Plants/GoldenPond/GrassClump", 0.8f, 1.4f},
};
const std::vector<PlantKind> kNightKinds = {
    {"Plants/JardinDeNuit/CyanGlow", 0.8f, 1.3f},   {"Plants/JardinDeNuit/PinkGlow", 0.8f, 1.3f},
    {"Plants/JardinDeNuit/Moonflower", 0.8f, 1.2f}, {"Plants/JardinDeNuit/Topiary", 0.8f, 1.2f},
    {"Plants/JardinDeNuit/GrassClump", 0.8f, 1.4f},
};

}  // namespace

float LevelRecipe::Height(float x, float z) const {
    const float hills = WorldNoise(x, z, 4, 3, 11u + static_cast<std::uint32_t>(garden_));
    switch (garden_) {
        case Garden::OldSycamore: {
            // Full within 20 units of the tree and gone from 140, adding at most 0.06, or 6 world
            // units.
            const float mound = 1.0f - SmoothStep(20, 140, TileDistance(x, z, kTreeX, kTreeZ));
            return 0.56f + 0.14f * hills + 0.06f * mound;
        }
        case Garden::GoldenPond: {
            const float d = TileDistance(x, z, kPondX, kPondZ);
            // The basin is full depth out to 82.5 units and has faded out by 172.5, so the slope
            // runs through the nominal pond radius of 150 without a step.
            const float basin = 1.0f - SmoothStep(kPondRadius * 0.55f, kPondRadius * 1.15f, d);
            return 0.60f + 0.12f * hills - 0.20f * basin;
        }
        case Garden::JardinDeNuit:
            // A formal garden: nearly flat, with a soft rise toward the corners of the tile.
            return 0.58f + 0.06f * hills;
    }
    return 0.6f;
}

eng::Vector3 LevelRecipe::GroundWeights(float x, float z) const {
    const float patch = WorldNoise(x, z, 8, 2, 31u + static_cast<std::uint32_t>(garden_));
    switch (garden_) {
        case Garden::OldSycamore: {
            const float path = 1.0f - SmoothStep(6, 16, PathDistance(x, z, -80, 90, 0.5f));
            const float moss = 1.0f - SmoothStep(60, 150, TileDistance(x, z, kTreeX, kTreeZ));
            // Lawn gets what path and moss leave, thinned by the patch noise. With no path or moss
            // and a patch of 0.4 it is 0.85, and the remaining 0.15 falls to texture 3.
            const float lawn = std::clamp(1.0f - path - moss * 0.8f, 0.0f, 1.0f) * (0.75f + 0.25f * patch);
            return eng::Vector3(lawn, path, moss * (1.0f - path));
        }
        case Garden::GoldenPond: {
            const float d = TileDistance(x, z, kPondX, kPondZ);
            const float sand = 1.0f - SmoothStep(kPondRadius * 0.85f, kPondRadius * 1.05f, d);
            const float mud = (1.0f - SmoothStep(kPondRadius * 1.0f, kPondRadius * 1.3f, d)) * (1.0f - sand);
            const float reeds = patch > 0.6f ? (1.0f - sand) * 0.6f : 0.0f;
            const float meadow = std::clamp(1.0f - sand - mud - reeds, 0.0f, 1.0f);
            // Sand is not returned: it shows as the remainder that texture 3 takes. In the middle
            // of the pond sand is 1, so all three weights here are 0.
            return eng::Vector3(meadow, mud, reeds);
        }
        case Garden::JardinDeNuit: {
            // Distance to the nearest of a set of parallel lines half a tile, 320 units, apart:
            // 300 gives 20. Two lines fit each tile, so the walks repeat with it.
            auto band = [](float v) {
                float d = std::fmod(std::fabs(v), kTileSize * 0.5f);
                return std::min(d, kTileSize * 0.5f - d);
            };
            const float walk = 1.0f - SmoothStep(8, 14, std::min(band(x - 10), band(z - 10)));
            // Bed and lawn share exactly what the walk leaves, either all bed or 0.3 bed to 0.7
            // lawn, so the three weights add up to 1 and texture 3 gets nothing.
            const float bed = (1.0f - walk) * (patch > 0.5f ? 1.0f : 0.3f);
            const float lawn = std::clamp(1.0f - walk - bed, 0.0f, 1.0f);
            return eng::Vector3(lawn, walk, bed);
        }
    }
    return eng::Vector3(1, 0, 0);
}

float LevelRecipe::Grass(int kind, float x, float z) const {
    // The factor 3 leaves each garden its own seeds for grass kinds 0 to 2; a fourth kind would
    // share the noise of the next garden's first.
    const float n = WorldNoise(
        x, z, 16, 2, 51u + static_cast<std::uint32_t>(garden_) * 3 + static_cast<std::uint32_t>(kind));
    const eng::Vector3 w = GroundWeights(x, z);
    float grows = w.x * (kind == 0 ? 1.0f : 0.7f);
    // The extra unit keeps a bare rim above the water: ground at 55.5 still grows nothing.
    if (garden_ == Garden::GoldenPond && Height(x, z) * kTerrainHeight < kPondLevel + 1) grows = 0;
    // Noise below about 0.07 leaves bare ground. On full lawn a noise of 0.5 gives 0.6 for kind 0
    // and 0.42 for kind 1.
    return std::clamp(grows * (n * 1.4f - 0.1f), 0.0f, 1.0f);
}

const std::vector<PlantKind>& LevelRecipe::PlantKinds() const {
    switch (garden_) {
        case Garden::OldSycamore:
            return kSycamoreKinds;
        case Garden::GoldenPond:
            return kPondKinds;
        case Garden::JardinDeNuit:
            return kNightKinds;
    }
    return kSycamoreKinds;
}

float LevelRecipe::WaterLevel() const {
    return garden_ == Garden::GoldenPond ? kPondLevel : -1.0f;
}

// Nothing here depends on earlier calls or a random state: each draw is a hash of the cell and a
// seed, so the same garden gives the same list in the same order.
std::vector<PlantSpot> LevelRecipe::Plants() const {
    std::vector<PlantSpot> plants;
    const auto& kinds = PlantKinds();
    const auto seed = 71u + static_cast<std::uint32_t>(garden_);
    // Plants stand unturned: the game builds the tile's plants as objects with no rotation, and
    // the terrain draws the same plants, so a turn would show each of them twice.
    if (garden_ == Garden::OldSycamore) plants.push_back({0, kTreeX, kTreeZ, 1.0f, 0.0f});
    // Jittered grid over the tile: one candidate per 24-unit cell, kept where the ground suits it.
    constexpr int kCells = 26;
    constexpr float kCell = kTileSize / kCells;
    for (int i = 0; i < kCells; ++i)
        for (int j = 0; j < kCells; ++j) {
            const auto ui = static_cast<std::uint32_t>(i), uj = static_cast<std::uint32_t>(j);
            // The jitter keeps a candidate within 0.15 to 0.85 of its cell, so neighbours in a row
            // stay at least 0.3 of a cell, about 7 units, apart. Position, kind and size use
            // separate seeds so that they do not follow one another.
            const float x =
                -kTileSize * 0.5f + (static_cast<float>(i) + 0.15f + 0.7f * Hash01(ui, uj, seed)) * kCell;
            const float z =
                -kTileSize * 0.5f + (static_cast<float>(j) + 0.15f + 0.7f * Hash01(ui, uj, seed + 1)) * kCell;
            const float pick = Hash01(ui, uj, seed + 2);
            const eng::Vector3 w = GroundWeights(x, z);
            int kind = -1;
            switch (garden_) {
                case Garden::OldSycamore:
                    // Leaving the switch early keeps kind at -1, so the cell stays empty. This
                    // clears the space around the tree and the path.
                    if (TileDistance(x, z, kTreeX, kTreeZ) < 45 || w.y > 0.3f) break;
                    // Below 0.5, pick * 6 runs from 0 to just under 3 and spreads evenly over
                    // kinds 1 to 3: 0.4 gives 2, so kind 3. From 0.75 up the cell stays empty.
                    kind = pick < 0.5f ? 1 + static_cast<int>(pick * 6) % 3
                                       : (pick < 0.62f ? 4 : (pick < 0.75f ? 5 : -1));
                    break;
                case Garden::GoldenPond: {
                    const float d = TileDistance(x, z, kPondX, kPondZ);
                    // Nothing stands within 120 units of the pond's middle; from there to 165 only
                    // kind 3 grows, and beyond that the meadow kinds.
                    if (d < kPondRadius * 0.8f) break;
                    if (d < kPondRadius * 1.1f)
                        kind = pick < 0.7f ? 3 : -1;  // reeds along the shore
                    else
                        kind = pick < 0.5f ? static_cast<int>(pick * 6) % 3
                                           : (pick < 0.6f ? 4 : (pick < 0.72f ? 5 : -1));
                    break;
                }
                case Garden::JardinDeNuit:
                    if (w.y > 0.3f) break;
                    // Here pick * 6 can reach 3.3, and the remainder folds that last part back to
                    // kind 0: 0.52 gives 3, so 0.
                    kind = pick < 0.55f ? static_cast<int>(pick * 6) % 3
                                        : (pick < 0.68f ? 3 : (pick < 0.8f ? 4 : -1));
                    break;
            }
            if (kind < 0) continue;
            const PlantKind& k = kinds[static_cast<std::size_t>(kind)];
            const float scale = k.minScale + (k.maxScale - k.minScale) * Hash01(ui, uj, seed + 3);
            plants.push_back({kind, x, z, scale, 0.0f});
        }
    return plants;
}

}  // namespace content
