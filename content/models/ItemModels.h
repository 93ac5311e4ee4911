// The items of a level: the leaf, the nectar pickup (its visible part is the child "icon"), the
// fireworks burst, the checkpoint ring (children "Inner", "Outer" and "Time") and the munch hole.
#pragma once

namespace eng {
class GameObject;
class World;
}  // namespace eng

namespace content {

// A golden-green leaf about 12 units long, with its chime on an audio source.
eng::GameObject* BuildLeaf(eng::World& world);
// A nectar drop spinning above a soft glow; "icon" has an additive material with "_TintColor".
eng::GameObject* BuildPickup(eng::World& world);
// A burst of coloured sparks that ends by itself after 4 seconds.
eng::GameObject* BuildFireworks(eng::World& world);
// Two rings facing the route (+z): "Inner" and "Outer"; "Time" marks where the time shows.
eng::GameObject* BuildCheckpoint(eng::World& world);
// A dark bitten-out patch lying in the object's x-z plane.
eng::GameObject* BuildMunchHole(eng::World& world);

}  // namespace content
