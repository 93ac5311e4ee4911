// TerrainStandIn: draws a terrain's ground and plants as ordinary meshes (the ground coloured by its
// texture weights, the plants merged per kind), for scenes shown before the engine's terrain
// drawing is available. Children of the terrain object, so they go with the level.
#pragma once

#include <memory>

namespace eng {
class GameObject;
class TerrainData;
class World;
}  // namespace eng

namespace content {

// Adds the stand-in objects under `terrainObject`, whose position is the terrain's corner.
void AddTerrainStandIn(eng::World& world, eng::GameObject& terrainObject, const eng::TerrainData& data);

}  // namespace content
