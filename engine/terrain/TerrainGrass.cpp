// TerrainGrass: tuft placement from the count grids. Each tuft's spot, size and colour come from a
// hash of its cell and index (never the game's random generator, so drawing cannot change play);
// healthy and dry colours mix by a slow noise so the meadow has patches rather than speckle.
#include "engine/terrain/TerrainGrass.h"

#include <algorithm>
#include <cmath>

#include "engine/math/IntHash.h"
#include "engine/math/Mathf.h"
#include "engine/render/Texture2D.h"
#include "engine/terrain/TerrainData.h"

namespace eng {
namespace {

// Steps `state` and keeps the top 24 bits of the hash, which a float holds exactly, so the result
// runs from 0 up to 16777215/16777216 and never reaches 1. Each call moves the sequence on, so the
// order of calls fixes what a tuft looks like.
float Unit(std::uint32_t& state) {
    state = IntHash(state + 0x9e3779b9U);
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
}

}  // namespace

// Rounds up so a partly filled last patch still counts: 100 cells at 16 per patch give (100 + 15)
// / 16 = 7.
int TerrainGrass::PatchesPerSide(const TerrainData& data) {
    const int per = std::max(1, data.detailResolutionPerPatch());
    return (data.detailResolution() + per - 1) / per;
}

const std::vector<GrassTuft>& TerrainGrass::Patch(const TerrainData& data, int layer, int px, int pz) {
    const int side = PatchesPerSide(data);
    // Mixed-base key, unique while px and pz lie in 0..side-1: side 7, layer 1, pz 2, px 3 give (1
    // * 7 + 2) * 7 + 3 = 66. It depends on `side`, so a changed grid needs Invalidate first.
    const std::uint64_t key = (static_cast<std::uint64_t>(layer) * static_cast<std::uint64_t>(side) +
                               static_cast<std::uint64_t>(pz)) *
                                  static_cast<std::uint64_t>(side) +
                              static_cast<std::uint64_t>(px);
    if (auto it = patches_.find(key); it != patches_.end()) return it->second;
    // The entry is made before the checks, so a bad layer or a patch off the grid returns a kept
    // empty list. Later insertions leave the reference valid; Invalidate ends it.
    std::vector<GrassTuft>& tufts = patches_[key];
    if (layer < 0 || layer >= static_cast<int>(data.detailPrototypes().size())) return tufts;

    const auto& kind = data.detailPrototypes()[static_cast<std::size_t>(layer)];
    const int res = data.detailResolution();
    const int per = std::max(1, data.detailResolutionPerPatch());
    const int x0 = px * per, z0 = pz * per;
    // Cuts an edge patch to the grid: with 100 cells and 16 per patch, patch 6 starts at 96 and is
    // 4 wide.
    const int w = std::min(per, res - x0), h = std::min(per, res - z0);
    if (w <= 0 || h <= 0) return tufts;
    const DetailGrid counts = data.GetDetailLayer(x0, z0, w, h, layer);
    const Vector3 size = data.size();
    for (int r = 0; r < counts.rows; ++r)
        for (int c = 0; c < counts.columns; ++c) {
            const int n = counts.at(r, c);
            const int cx = x0 + c, cz = z0 + r;
            // Seeded by grid cell and kind, not by patch, so a different patch size leaves the
            // tufts where they are.
            std::uint32_t state = IntHash(static_cast<std::uint32_t>((cz * res + cx) * 33 + layer));
            for (int i = 0; i < n; ++i) {
                const float u = (static_cast<float>(cx) + Unit(state)) / static_cast<float>(res);
                const float v = (static_cast<float>(cz) + Unit(state)) / static_cast<float>(res);
                GrassTuft tuft;
                tuft.position = Vector3(u * size.x, data.GetInterpolatedHeight(u, v), v * size.z);
                // One draw drives both sizes, so a wide tuft is also a tall one.
                const float grow = Unit(state);
                tuft.width = Mathf::Lerp(kind.minWidth, kind.maxWidth, grow);
                tuft.height = Mathf::Lerp(kind.minHeight, kind.maxHeight, grow);
                // Stretches the noise about its middle: 0.5 stays 0.5, while values below about
                // 0.14 are fully healthy and above about 0.86 fully dry.
                const float dry = Mathf::Clamp01(
                    Mathf::PerlinNoise(tuft.position.x * 0.04f, tuft.position.z * 0.04f) * 1.4f - 0.2f);
                tuft.color = Color32::Lerp(Color32(kind.healthyColor), Color32(kind.dryColor), dry);
                tufts.push_back(tuft);
            }
        }
    return tufts;
}

std::shared_ptr<Texture2D> TerrainGrass::DefaultPicture() {
    constexpr int kW = 32, kH = 32;
    auto picture = std::make_shared<Texture2D>(kW, kH, true);
    picture->name = "Grass tuft";
    picture->wrapMode = TextureWrapMode::Clamp;
    auto& pixels = picture->pixels32();
    // The clear pixels keep a pale colour, so filtering across a blade's edge does not darken it.
    std::fill(pixels.begin(), pixels.end(), Color32(200, 220, 190, 0));
    // Seven tapering blades fanning out from the foot, lighter towards their tips.
    const float lean[] = {-0.55f, -0.35f, -0.12f, 0.05f, 0.2f, 0.4f, 0.6f};
    const float tall[] = {0.7f, 0.9f, 0.8f, 1.0f, 0.85f, 0.95f, 0.65f};
    for (int b = 0; b < 7; ++b)
        for (int y = 0; y < kH; ++y) {
            const float t = static_cast<float>(y) / (kH - 1);
            if (t > tall[b]) break;
            const float along = t / tall[b];
            // The blade bends further as it rises: a lean of 0.6 puts the tip at 16 + 0.6 * 16 =
            // 25.6.
            const float centre = kW * 0.5f + lean[b] * kW * 0.5f * along * (0.6f + 0.4f * along);
            const float half = 1.6f * (1.0f - along) + 0.3f;
            const auto shade = static_cast<std::uint8_t>(150 + 105 * along);
            for (int x = 0; x < kW; ++x)
                if (std::fabs(static_cast<float>(x) + 0.5f - centre) <= half)
                    pixels[static_cast<std::size_t>(y * kW + x)] = Color32(shade, shade, shade, 255);
        }
    picture->Apply(true);
    return picture;
}

}  // namespace eng
