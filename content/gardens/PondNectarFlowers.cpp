// Golden Pond's nectar beds: coral poppies, magenta spires and cream roses in small clumps on the
// meadow round the pond, where the shore path and the challenge route pass, so a butterfly crossing
// the garden always has one in sight.
#include "content/gardens/PondNectarFlowers.h"

#include <cmath>
#include <map>
#include <string>

#include "content/plain/PlainPrefabs.h"
#include "content/textures/TileNoise.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/terrain/Terrain.h"

namespace content {

const std::vector<NectarBed>& PondNectarBeds() {
    // Kinds: 0 coral poppy, 1 magenta spire, 2 cream rose. Round the pond (centre (-20, 10), its
    // reeds out to about 165 units), a few steps into the meadow.
    static const std::vector<NectarBed> beds = {
        {150, 95, 0},   {105, 175, 2},  {-120, 185, 1}, {-200, 95, 0},
        {-205, -70, 2}, {-95, -170, 0}, {75, -150, 1},  {170, -35, 2},
    };
    return beds;
}

void AddPondNectarFlowers(eng::World& world, const GardenSetup& setup) {
    const auto* terrain = setup.terrain ? setup.terrain->GetComponent<eng::Terrain>() : nullptr;
    if (!terrain) return;
    std::map<int, std::shared_ptr<eng::Prefab>> templates;
    eng::GameObject* root = world.CreateObject("Nectar flowers");
    for (std::size_t b = 0; b < PondNectarBeds().size(); ++b) {
        const NectarBed& bed = PondNectarBeds()[b];
        if (bed.kind < 0 || static_cast<std::size_t>(bed.kind) >= setup.plantKinds.size()) continue;
        const PlantShape& shape = setup.plantShapes[static_cast<std::size_t>(bed.kind)];
        if (!shape.flower) continue;
        auto& made = templates[bed.kind];
        if (!made) {
            FlowerShape flower;
            flower.stemHeight = shape.stemHeight;
            flower.stemRadius = shape.stemRadius;
            flower.headRadius = shape.headRadius;
            const std::string& kind = setup.plantKinds[static_cast<std::size_t>(bed.kind)];
            made = MakeFlowerTemplate(kind + " (nectar)", eng::Resources::Load<eng::Prefab>(kind), flower);
        }
        // A loose clump: one in the middle, four round it at uneven spacing and heights.
        for (std::uint32_t i = 0; i < 5; ++i) {
            const auto seed = static_cast<std::uint32_t>(b * 16 + i);
            const float angle = 6.2831853f * (static_cast<float>(i) / 4.0f + 0.2f * Hash01(seed, 71));
            const float reach = i == 0 ? 0.0f : 9.0f + 5.0f * Hash01(seed, 72);
            eng::Vector3 at(bed.x + std::cos(angle) * reach, 0, bed.z + std::sin(angle) * reach);
            if (!setup.tile.Contains(eng::Vector2(at.x, at.z))) continue;
            at.y = terrain->SampleHeight(at);
            if (setup.waterLevel > 0 && at.y < setup.waterLevel + 2) continue;
            eng::GameObject* flower =
                world.Instantiate(*made, at, eng::Quaternion::Euler(0, 360 * Hash01(seed, 73), 0));
            if (!flower) continue;
            const float scale = 0.9f + 0.3f * Hash01(seed, 74);
            flower->transform().SetLocalScale(eng::Vector3(scale, scale, scale));
            flower->transform().SetParent(&root->transform(), true);
        }
    }
}

}  // namespace content
