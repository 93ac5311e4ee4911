// "Golden Pond": an evening meadow round a pond. The water surface "Sea" lies at the garden's water
// level and takes the sky's colour; lily pads float on it and reeds stand along the shore.
#include <cmath>

#include "content/gardens/GardenBuilder.h"
#include "content/gardens/GardenLook.h"
#include "content/gardens/Gardens.h"
#include "content/gardens/PondWater.h"
#include "content/models/MeshBuilder.h"
#include "content/models/ModelKit.h"
#include "content/textures/TileNoise.h"
#include "content/tools/LevelRecipe.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"

namespace content {
namespace {

using eng::Color;
using eng::Quaternion;
using eng::Vector2;
using eng::Vector3;

// Lays one flat sheet across the terrain instead of cutting it to the pond's outline: the shore
// appears where the ground rises above the level.
void AddSea(eng::World& world, const GardenBase& base, float level, const Color& sky) {
    MeshBuilder water;
    water.Quad(Vector3::zero(), Vector3(kTerrainSize * 0.5f, 0, 0), Vector3(0, 0, kTerrainSize * 0.5f),
               {Color::white(), 0.0f, 1});
    // AddGardenPerils finds this object by the name "Sea" to attach SeaScript, so a renamed
    // surface would go without it.
    AddPart(world, nullptr, "Sea", Vector3(0, level, 0), Quaternion::identity(), water.Build("Sea"),
            MakePondWater(base, level, sky));
}

// Tries 26 places round the pond's centre and gathers all pads into one mesh and all flowers into
// another. Position, size and turn come from hashes of the index, not from a running random state,
// so the layout repeats on each build and skipping one pad leaves the others where they are.
void AddLilyPads(eng::World& world, const GardenBase& base, float level) {
    eng::GameObject* pads = world.CreateObject("Lily pads");
    MeshBuilder b, flowers;
    for (std::uint32_t i = 0; i < 26; ++i) {
        const float a = 6.2831853f * Hash01(i, 1), r = 25.0f + 85.0f * Hash01(i, 2);
        const float x = -20 + std::cos(a) * r, z = 10 + std::sin(a) * r;
        // Keeps a pad only where the water is at least one unit deep: with the level at 10, ground
        // at 9.5 is skipped and ground at 8 is kept. Fewer than 26 pads may therefore remain.
        if (GroundHeight(base, x, z) > level - 1) continue;
        const float size = 5.0f + 5.0f * Hash01(i, 3), turn = 6.2831853f * Hash01(i, 4);
        // A round pad with a notch cut to its centre.
        std::vector<Vector2> outline = {{0, 0}};
        // The 21 rim points run from turn + 0.35 to turn + 2 pi - 0.35, which leaves a gap of 0.7
        // radians, about 40 degrees. Closing the outline through the centre point turns that gap
        // into the notch.
        for (int k = 0; k <= 20; ++k) {
            const float t = turn + 0.35f + (6.2831853f - 0.7f) * static_cast<float>(k) / 20.0f;
            outline.push_back(Vector2(std::cos(t) * size, std::sin(t) * size));
        }
        // Raised 0.25 above the water so that the two flat surfaces do not coincide and flicker;
        // the flowers start higher still, at 0.6.
        b.Polygon(Vector3(x, level + 0.25f, z), Vector3::right(), Vector3::forward(), outline, {},
                  {Color(0.30f, 0.52f, 0.22f, 1), 0.06f, i});
        // Indices 0, 4, up to 24 can bear a lily, so there are seven at most, fewer when one of
        // those pads was skipped above.
        if (i % 4 == 0)
            for (int k = 0; k < 6; ++k) {
                const float t = 6.2831853f * static_cast<float>(k) / 6.0f;
                // k stays below 6, so i * 10 + k is different for each petal: pad 4 uses 40 to 45
                // and pad 8 uses 80 to 85.
                flowers.Blade(Vector3(x, level + 0.6f, z), Vector3(std::cos(t), 0.7f, std::sin(t)),
                              Vector3::up(), 3.2f, 2.0f, 0.5f,
                              {Color(1.0f, 0.86f, 0.88f, 1), 0.05f, i * 10u + k}, 3);
            }
    }
    // The vertices already hold world positions, so both parts stay at zero; moving "Lily pads"
    // would shift them off their checked depths.
    AddPart(world, &pads->transform(), "Pads", Vector3::zero(), Quaternion::identity(), b.Build("Lily pads"),
            MakeMaterial(eng::ShaderKind::Lit, "Lily pad"));
    AddPart(world, &pads->transform(), "Lilies", Vector3::zero(), Quaternion::identity(),
            flowers.Build("Lilies"), MakeMaterial(eng::ShaderKind::Lit, "Lily"));
}

}  // namespace

// The base comes first because the pads need its ground heights, and one level serves both water
// and pads so that they stay together.
void BuildGoldenPond(eng::World& world) {
    const GardenBase base = BuildGardenBase(world, Garden::GoldenPond);
    const float level = LevelRecipe(Garden::GoldenPond).WaterLevel();
    AddSea(world, base, level, LookOf(Garden::GoldenPond).sky);
    AddLilyPads(world, base, level);
    FinishGarden(world, base, Garden::GoldenPond);
}

}  // namespace content
