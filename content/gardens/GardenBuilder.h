// What every garden scene has: its light and fog, the "Directional light", the main camera tagged
// "MainCamera", the 1280 x 1280 terrain (corner at (-640, 0, -640), the world tile in its middle
// half) loaded from the garden's built terrain data, and "Spawns" with its spawn points.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/gardens/GardenNames.h"
#include "content/models/PlantModels.h"
#include "engine/math/Rect.h"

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

// What the game adds to make a garden playable (the world tile, the builder that turns the
// terrain's plants into objects and goes online) is not content: the game's start-up sets a
// finisher, and every garden calls it last, once all its objects exist.
struct GardenSetup {
    Garden garden = Garden::OldSycamore;
    eng::GameObject* terrain = nullptr;   // the terrain object (corner at (-640, 0, -640))
    eng::Rect tile;                       // the world tile on the ground plane: (-320, -320, 640, 640)
    std::vector<std::string> plantKinds;  // template path per plant kind number
    std::vector<PlantShape> plantShapes;  // and where its stem and head are
    float waterLevel = -1;                // the "Sea" height, or below 0 without water
};
using GardenFinisher = std::function<void(eng::World&, const GardenSetup&)>;
void SetGardenFinisher(GardenFinisher finisher);
void FinishGarden(eng::World& world, const GardenBase& base, Garden garden);

// The terrain data of a garden: the built file of the content folder, or, when it is missing or
// broken (logged), the same data built from the garden's generator.
std::shared_ptr<eng::TerrainData> LoadGardenTerrain(Garden garden);

}  // namespace content
