// The gardens' perils: the game's flame on every candle of the night garden, the sea on the pond's
// water surface, and the spider nest in the old sycamore's roots and in the night garden.
#pragma once

#include <optional>

namespace eng {
class World;
}

namespace content {

struct GardenSetup;

// "Prefabs/SpiderPrefab": the spider model with its crawling component (a model registered earlier
// is kept and given it).
void RegisterPerilTemplates();

// Adds what belongs in this garden; a garden without candles, water or spiders is left alone.
void AddGardenPerils(eng::World& world, const GardenSetup& setup);

// Benchmarks compare a level start with and without the candles, the sea and the spiders; nullopt
// is the normal game.
void SetPerilsOverride(std::optional<bool> enabled);

}  // namespace content
