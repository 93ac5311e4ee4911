// Ground and foliage pictures: tiling noise in each garden's palette.
#include "content/textures/GardenTextures.h"

#include <algorithm>
#include <cmath>

#include "content/textures/PixelPainter.h"
#include "content/textures/TileNoise.h"
#include "engine/render/Texture2D.h"

namespace content {
namespace {

using eng::Color;

// Draws the gardens' ground, grass and leaf pictures pixel by pixel on the CPU and names each by
// its resource path. The public makers call Ground and Grass once per layer or kind, and those
// take their colours from tables indexed by the garden's numeric value. All variation comes from
// seeded noise and hashes, so the same garden and index give the same picture. Nothing is cached:
// each call paints new textures.
constexpr int kGroundSize = 128;

struct GroundPalette {
    Color dark, light;
    float grain;  // how coarse the blotches are (cells per picture)
};

// Rows follow the numeric order of Garden, which is not range-checked, so a new garden needs a row
// here and in the grass tips. The layer is clamped, so an index past the end borrows the last
// palette.
GroundPalette PaletteFor(Garden garden, int layer) {
    static const GroundPalette table[3][kGroundLayers] = {
        {{{0.28f, 0.46f, 0.16f, 1}, {0.50f, 0.68f, 0.26f, 1}, 8},    // dappled lawn
         {{0.42f, 0.31f, 0.19f, 1}, {0.60f, 0.47f, 0.30f, 1}, 16},   // path soil
         {{0.20f, 0.36f, 0.14f, 1}, {0.36f, 0.52f, 0.20f, 1}, 4},    // moss under the tree
         {{0.55f, 0.50f, 0.38f, 1}, {0.72f, 0.66f, 0.50f, 1}, 32}},  // pebbles
        {{{0.46f, 0.50f, 0.20f, 1}, {0.70f, 0.66f, 0.30f, 1}, 8},    // evening meadow
         {{0.40f, 0.30f, 0.20f, 1}, {0.56f, 0.42f, 0.28f, 1}, 16},   // bank mud
         {{0.28f, 0.40f, 0.16f, 1}, {0.44f, 0.54f, 0.22f, 1}, 4},    // reed bed
         {{0.70f, 0.58f, 0.40f, 1}, {0.88f, 0.76f, 0.56f, 1}, 32}},  // shore sand
        // The night is in the light, not the ground: these are the colours the moon and the candles
        // fall on.
        {{{0.20f, 0.32f, 0.28f, 1}, {0.36f, 0.52f, 0.44f, 1}, 8},    // moonlit lawn
         {{0.40f, 0.38f, 0.42f, 1}, {0.64f, 0.60f, 0.64f, 1}, 16},   // gravel walk
         {{0.14f, 0.26f, 0.20f, 1}, {0.28f, 0.42f, 0.32f, 1}, 4},    // box hedge beds
         {{0.26f, 0.21f, 0.25f, 1}, {0.42f, 0.35f, 0.40f, 1}, 32}},  // dark loam
    };
    return table[static_cast<int>(garden)][std::clamp(layer, 0, kGroundLayers - 1)];
}

std::shared_ptr<eng::Texture2D> Ground(Garden garden, int layer) {
    const GroundPalette pal = PaletteFor(garden, layer);
    // Sixteen seeds are set aside per garden, so no two layers share one: garden 1, layer 2 gives
    // 19.
    const auto seed = static_cast<std::uint32_t>(static_cast<int>(garden) * 16 + layer + 1);
    // The same whole number scales u and v and serves as the noise period, so the pattern meets
    // itself at u = 1; a fractional grain would lose its fraction here rather than leave a seam.
    const int grain = static_cast<int>(pal.grain);
    PixelPainter p(kGroundSize, kGroundSize);
    p.Shade([&](float u, float v) {
        const float blotch = TileFbm(u * grain, v * grain, grain, 3, seed);
        const float speck = TileNoise(u * 64, v * 64, 64, seed + 7);
        // The blotch is stretched to -0.1..1.1 and the speck shifts it by up to 0.15 either way,
        // so the clamp is needed. A blotch of 0.5 with a speck of 1 gives 0.65.
        return Color::Lerp(pal.dark, pal.light,
                           std::clamp(blotch * 1.2f - 0.1f + (speck - 0.5f) * 0.3f, 0.0f, 1.0f));
    });
    return p.ToTexture(GroundTexturePath(garden, layer));
}

std::shared_ptr<eng::Texture2D> Grass(Garden garden, int kind) {
    static const Color tips[3][2] = {{{0.62f, 0.82f, 0.32f, 1}, {0.80f, 0.86f, 0.40f, 1}},
                                     {{0.78f, 0.74f, 0.34f, 1}, {0.60f, 0.70f, 0.30f, 1}},
                                     {{0.26f, 0.44f, 0.42f, 1}, {0.34f, 0.40f, 0.52f, 1}}};
    const Color tip = tips[static_cast<int>(garden)][kind % 2];
    const Color root = Color::Lerp(tip, Color(0.10f, 0.16f, 0.06f, 1), 0.6f);
    // The clear background carries the tip colour, so filtering at a blade's edge blends toward
    // green rather than black.
    PixelPainter p(64, 64, Color(tip.r, tip.g, tip.b, 0));
    for (int blade = 0; blade < 9; ++blade) {
        const float x0 =
            6.0f + 52.0f * Hash01(static_cast<std::uint32_t>(blade), static_cast<std::uint32_t>(kind), 3);
        // Lean and height hash the blade alone, so both kinds share them and differ in root
        // positions and tip colour.
        const float lean = (Hash01(static_cast<std::uint32_t>(blade), 5) - 0.5f) * 24.0f;
        const float top = 34.0f + 28.0f * Hash01(static_cast<std::uint32_t>(blade), 9);
        // Roots span 3.5 to 60.5 and tips 3 to 61, so no blade is cut by the picture's sides.
        const float tipX = std::clamp(x0 + lean, 3.0f, 61.0f);
        const Distance shape = PixelPainter::Polygon({{x0 - 2.5f, 0}, {x0 + 2.5f, 0}, {tipX, top}});
        p.Fill(shape, Color::Lerp(root, tip, 0.5f + 0.5f * Hash01(static_cast<std::uint32_t>(blade), 2)));
    }
    return p.ToTexture(GrassTexturePath(garden, kind));
}

}  // namespace

std::string GroundTexturePath(Garden garden, int layer) {
    return "Textures/Ground/" + std::string(GardenFolder(garden)) + "/" + std::to_string(layer);
}

std::string GrassTexturePath(Garden garden, int kind) {
    return "Textures/Grass/" + std::string(GardenFolder(garden)) + "/" + std::to_string(kind);
}

std::vector<std::shared_ptr<eng::Texture2D>> MakeGroundTextures(Garden garden) {
    std::vector<std::shared_ptr<eng::Texture2D>> out;
    for (int layer = 0; layer < kGroundLayers; ++layer)
        out.push_back(Ground(garden, layer));
    return out;
}

std::vector<std::shared_ptr<eng::Texture2D>> MakeGrassTextures(Garden garden) {
    return {Grass(garden, 0), Grass(garden, 1)};
}

std::shared_ptr<eng::Texture2D> MakeSycamoreLeafTexture() {
    PixelPainter p(128, 128, Color(0.30f, 0.50f, 0.18f, 0));
    // Five-lobed leaves on a 2 x 2 grid of the tiling picture; the gaps between them stay clear.
    for (int i = 0; i < 4; ++i) {
        // Centres fall at 32 and 96, and a leaf reaches 29 pixels at most, so it stays inside its
        // 64-pixel cell and never crosses the tile's edge.
        const float cx = 32.0f + 64.0f * static_cast<float>(i % 2),
                    cy = 32.0f + 64.0f * static_cast<float>(i / 2);
        const float turn = 0.6f * static_cast<float>(i);
        std::vector<eng::Vector2> outline;
        for (int k = 0; k < 60; ++k) {
            const float t = 6.2831853f * static_cast<float>(k) / 60.0f;
            // The absolute cosine peaks every 72 degrees, making five lobes: radius 29 at 0
            // degrees, 20 at 36. Without fabs every other lobe would turn into a notch of radius
            // 11.
            const float r = 20.0f + 9.0f * std::pow(std::fabs(std::cos(2.5f * t)), 3.0f);
            outline.push_back(eng::Vector2(cx + std::cos(t + turn) * r, cy + std::sin(t + turn) * r));
        }
        const Color shade = Color::Lerp(Color(0.26f, 0.46f, 0.14f, 1), Color(0.50f, 0.70f, 0.24f, 1),
                                        Hash01(static_cast<std::uint32_t>(i), 77));
        p.Fill(PixelPainter::Polygon(outline), shade);
        for (int k = 0; k < 5; ++k) {
            // The same 72-degree steps and turn as the outline put each vein along the middle of a
            // lobe, ending 5 pixels short of its tip.
            const float t = 6.2831853f * static_cast<float>(k) / 5.0f + turn;
            p.Fill(PixelPainter::Segment(cx, cy, cx + std::cos(t) * 24, cy + std::sin(t) * 24, 0.8f),
                   Color(0.72f, 0.80f, 0.40f, 1));
        }
    }
    return p.ToTexture("Textures/SycamoreLeaves");
}

std::shared_ptr<eng::Texture2D> MakeWhiteTexture() {
    PixelPainter p(4, 4, Color::white());
    return p.ToTexture("Textures/White", false);
}

}  // namespace content
