// The gardens' hop graphs and frogs, from each garden's waypoints.json (content/tools/WaypointFile.h):
// the nodes under "Waypoints" in the file's order, then each frog with its brain.
#pragma once

#include <optional>

namespace eng {
class World;
}

namespace content {

struct GardenSetup;

// A garden whose file is missing has no graph; one whose file is broken logs why and has no
// frogs either, so a bad edit never leaves frogs without nodes.
void AddFrogs(eng::World& world, const GardenSetup& setup);

// Benchmarks compare a level start with and without the frogs; nullopt is the normal game.
void SetFrogsOverride(std::optional<bool> enabled);

}  // namespace content
