// The game's items in the gardens: the leaf and pickup templates with their components, the pickups
// laid out along each garden's paths (and over the pond), and the heads-up display with the
// garden's ambience.
#pragma once

namespace eng {
class World;
}

namespace content {

struct GardenSetup;

// "Prefabs/LeafPrefab" and "Prefabs/PickUpPrefab": the item models with the leaf's and the pickup's
// components (a model registered earlier is kept and given them).
void RegisterItemTemplates();

// The garden's pickups, made in the same order on every client (their ids follow that order).
void AddPickUps(eng::World& world, const GardenSetup& setup);

// The display object "HUD": GUIScript with the skin's icons and the garden's ambience.
void AddHeadsUpDisplay(eng::World& world, const GardenSetup& setup);

}  // namespace content
