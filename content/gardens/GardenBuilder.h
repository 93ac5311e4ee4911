// What every garden scene has: its light and fog, the "Directional light", the main camera tagged
// "MainCamera", the 1280 x 1280 terrain (corner at (-640, 0, -640), the world tile in its middle
// half) loaded from the garden's built terrain data, and "Spawns" with its spawn points.
#pragma once

#include <memory>

#include "content/gardens/GardenNames.h"

namespace eng {
class GameObject;
class TerrainData;
class World;
}  // namespace eng

namespace content {

struct GardenBase {
    eng::GameObject* terrain = nullptr;
    std::shared_ptr<eng::TerrainData> data;
};

GardenBase BuildGardenBase(eng::World& world, Garden garden);
// The ground height (world y) at a world x, z of the garden's terrain.
float GroundHeight(const GardenBase& base, float x, float z);

// The terrain data of a garden: the built file of the content folder, or, when it is missing or
// broken (logged), the same data built from the garden's generator.
std::shared_ptr<eng::TerrainData> LoadGardenTerrain(Garden garden);

}  // namespace content
