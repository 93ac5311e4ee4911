// The gardens made playable: registered with the game's parts added by the garden finisher (the
// world tile, and on the terrain the builder that turns the tile's plants into flowers or colliders
// and then goes online). Compiled into the content library, which knows the game.
#pragma once

#include <optional>

#include "content/gardens/GardenBuilder.h"

namespace content {

// How a flower garden turns the tile's plants into objects: all at level start, or only near the
// local creature (by distance or by cell) while the level runs. docs/terrain.md has the figures.
enum class PlantSwap { AllAtStart, ByDistance, ByCell };
PlantSwap PlantSwapOf(Garden garden);
// Every flower garden uses this instead (benchmarks compare the three); nullopt: each its own.
void SetPlantSwapOverride(std::optional<PlantSwap> swap);

// RegisterGardens() plus the finisher below.
void RegisterPlayableGardens();
// Old Sycamore and Jardin de Nuit build flower objects (flower kinds get the game's flower parts,
// the others keep their own template) as PlantSwapOf says; Golden Pond builds colliders only
// (TerrainAddColliders), one collision mesh per plant kind. Every garden also gets the players'
// name label canvas and the garden decorations of the players' content.
void FinishGardenForPlay(eng::World& world, const GardenSetup& setup);

}  // namespace content
