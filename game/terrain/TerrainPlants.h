// Shared steps of the two terrain builders: reading the terrain on an object and building its solid
// plants (those inside the world tile).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "engine/terrain/TerrainPrototypes.h"

namespace eng {
class GameObject;
class Terrain;
class TerrainData;
}  // namespace eng

namespace game::terrain_plants {

// The terrain on `object`, its data and a copy of its plants; false (logged) when there is none.
bool Read(eng::GameObject& object, eng::Ref<eng::Terrain>& terrain, std::shared_ptr<eng::TerrainData>& data,
          std::vector<eng::TreeInstance>& plants);
// The plant's position times the terrain's size, plus the terrain object's position.
eng::Vector3 WorldPosition(const eng::TreeInstance& plant, const eng::Vector3& size,
                           const eng::Vector3& origin);
// Messages for the local creature's message lines.
void Tell(const char* message);

// The loop both builders share. For every plant standing inside the world tile, in the terrain's
// plant order: a kind `has` nothing for is counted as missing; otherwise `make` builds the plant's
// object at its world place (nullptr: nothing made), which goes to `built`. Returns the missing count.
struct PlantMaker {
    std::function<bool(std::size_t kind)> has;
    std::function<eng::GameObject*(const eng::TreeInstance& plant, std::size_t kind, const eng::Vector3& at)>
        make;
};
int BuildSolidPlants(const std::vector<eng::TreeInstance>& plants, const eng::Vector3& size,
                     const eng::Vector3& origin, const PlantMaker& maker,
                     std::vector<eng::Ref<eng::GameObject>>& built);

}  // namespace game::terrain_plants
