// Reading a terrain's plants for the builders.
#include "game/terrain/TerrainPlants.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainData.h"
#include "game/core/GameScript.h"
#include "game/core/GameTile.h"

namespace game::terrain_plants {

// Turns the terrain data's plant list into game objects for the builders. Read supplies the data
// and a plant copy, and BuildSolidPlants places each plant through WorldPosition, filters by tile
// and lets the caller's PlantMaker create the object. On failure Read leaves the plant list empty,
// so looping over it does nothing.
bool Read(eng::GameObject& object, eng::Ref<eng::Terrain>& terrain, std::shared_ptr<eng::TerrainData>& data,
          std::vector<eng::TreeInstance>& plants) {
    eng::Terrain* found = object.GetComponent<eng::Terrain>();
    terrain = found;
    data = found ? found->terrainData() : nullptr;
    plants = data ? data->treeInstances() : std::vector<eng::TreeInstance>{};
    if (!data)
        eng::Log::Warning("terrain builder on \"" + object.name() + "\": no terrain data, no plants built");
    return data != nullptr;
}

// Plant (0.5, 0.1, 0.25) on size (200, 50, 200) with origin (10, 0, 10) stands at (110, 5, 60).
eng::Vector3 WorldPosition(const eng::TreeInstance& plant, const eng::Vector3& size,
                           const eng::Vector3& origin) {
    return eng::Vector3::Scale(plant.position, size) + origin;
}

void Tell(const char* message) {
    // Shown on the local creature's message lines once it has them; the log keeps them meanwhile.
    if (GameScript::LocalCreatureExists()) eng::Log::Info(message);
}

int BuildSolidPlants(const std::vector<eng::TreeInstance>& plants, const eng::Vector3& size,
                     const eng::Vector3& origin, const PlantMaker& maker,
                     std::vector<eng::Ref<eng::GameObject>>& built) {
    int missing = 0;
    for (const eng::TreeInstance& plant : plants) {
        const eng::Vector3 at = WorldPosition(plant, size, origin);
        // Tested first, so plants outside the tile never count as missing.
        if (!GameTile::IsSolidTree(at)) continue;
        const auto kind = static_cast<std::size_t>(plant.prototypeIndex);
        // The sign test comes first, so a negative index never reaches `has` as a huge number.
        if (plant.prototypeIndex < 0 || !maker.has(kind)) {
            ++missing;
            continue;
        }
        // A null result is skipped without counting as missing.
        if (eng::GameObject* made = maker.make(plant, kind, at)) built.emplace_back(made);
    }
    return missing;
}

}  // namespace game::terrain_plants
