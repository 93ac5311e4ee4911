// What each garden's ground looks like, as functions of the world position: the deterministic
// generator behind `lumiwing-levels generate`. Every function repeats with the world tile (640
// units), so the pictures it draws tile before TerrainTiler makes the repeat exact.
#pragma once

#include <vector>

#include "content/gardens/GardenNames.h"
#include "engine/math/Vector3.h"

namespace content {

// Terrain placement shared by the gardens: a 1280 x 1280 terrain whose middle half is the world tile
// at (-320, -320, 640 x 640).
inline constexpr float kTerrainSize = 1280;
inline constexpr float kTerrainCorner = -640;
inline constexpr float kTerrainHeight = 100;
inline constexpr float kTileSize = 640;
inline constexpr int kHeightPictureSize = 512;
inline constexpr int kSplatPictureSize = 256;
inline constexpr int kGrassPictureSize = 256;
inline constexpr int kGrassKinds = 2;

// A plant kind of a garden: the template path and the size range of its plants.
struct PlantKind {
    const char* prefab;
    float minScale, maxScale;
};

// One plant of the source list: kind, world x and z, size factor, turn in radians.
struct PlantSpot {
    int kind = 0;
    float x = 0, z = 0;
    float scale = 1;
    float turn = 0;
};

class LevelRecipe {
  public:
    explicit LevelRecipe(Garden garden) : garden_(garden) {}

    Garden garden() const { return garden_; }
    // Ground height as a fraction 0..1 of kTerrainHeight.
    float Height(float x, float z) const;
    // Weights of ground textures 0, 1, 2 (texture 3 takes the rest).
    eng::Vector3 GroundWeights(float x, float z) const;
    // Grass coverage 0..1 of grass kind `kind`.
    float Grass(int kind, float x, float z) const;
    // The plant kinds (index = kind number) and the plants inside the world tile.
    const std::vector<PlantKind>& PlantKinds() const;
    std::vector<PlantSpot> Plants() const;
    // Water level of the garden's pond in world units, or a negative number when it has none.
    float WaterLevel() const;

  private:
    Garden garden_;
};

}  // namespace content
