// Shared steps of the two terrain builders: reading the terrain on an object and telling which of
// its plants are solid (inside the world tile).
#pragma once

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

}  // namespace game::terrain_plants
