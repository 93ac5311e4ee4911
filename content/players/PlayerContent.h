// The players' content: the remote butterfly, the fireworks, the munch hole and (until the full
// flight provides its own) the local butterfly templates; the name label canvas of a level; the
// small garden decorations and the title scene's butterflies with trails.
#pragma once

#include <string_view>

namespace eng {
class World;
}

namespace content {

// Registers "Prefabs/BaddyButterflyPrefab", "Prefabs/FireworkPrefab" and "Prefabs/MunchHolePrefab"
// where no other content did first. "Prefabs/ButterflyPrefab" gets the plain butterfly kind: a
// model registered earlier without a creature component is given one, else a plain model is made.
void RegisterPlayerTemplates();

// The level's canvas of player name labels.
void AddPlayerLabels(eng::World& world);

// Rising hearts and tumbling sugar skulls where the level has them (the night garden).
void AddGardenEffects(eng::World& world, std::string_view level);

// Idling butterflies for the title scene, each with a ribbon trail from one wing tip.
void AddTitleButterflies(eng::World& world);

}  // namespace content
