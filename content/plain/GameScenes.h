// The game's own scenes: "splash" (the persistent core), "titles" (the title flow), and plain
// versions of the three gardens until their art lands.
#pragma once

namespace eng {
class World;
}

namespace content {

void BuildSplash(eng::World& world);
// The retained title, or the legacy menu when that is the player's choice (TitleMenuChoice).
void BuildTitles(eng::World& world);
void BuildLegacyTitles(eng::World& world);
// level: 0 Old Sycamore, 1 Golden Pond, 2 Jardin de Nuit.
void BuildPlainGarden(eng::World& world, int level);

// Registers "splash", "titles" and the three plain gardens (a later registration of a garden with
// its art replaces the plain one).
void RegisterGameScenes();

}  // namespace content
