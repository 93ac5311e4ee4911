// Golden Pond's nectar flowers: the pond's plants stay terrain plants with colliders, so the garden's
// drinkable flowers are beds of their own, set by hand round the pond on dry ground.
#pragma once

#include <vector>

#include "content/gardens/GardenBuilder.h"

namespace content {

// Where a bed stands and which of the garden's flower kinds grows in it.
struct NectarBed {
    float x, z;
    int kind;  // index into the garden's plant kinds
};
const std::vector<NectarBed>& PondNectarBeds();

// Plants the beds (five flowers each, with the game's flower parts) under a "Nectar flowers" object.
// A flower whose spot lies under water or outside the world tile is left out.
void AddPondNectarFlowers(eng::World& world, const GardenSetup& setup);

}  // namespace content
