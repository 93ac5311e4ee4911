// Registers the models as object templates and the wing meshes as resources.
//
// Templates: "Models/Butterfly" (with its rigid body), "Models/BaddyButterfly" (without),
// "Models/Caterpillar", "Models/BaddyCaterpillar", "Models/CaterpillarSegment", "Models/MunchHole",
// "Models/Pupa", "Models/BaddyPupa", "Models/Leaf", "Models/PickUp", "Models/Fireworks",
// "Models/CheckPoint", "Models/Frog", "Models/Spider", "Models/Candle", and every plant kind under
// its "Plants/..." path. Meshes: "Meshes/Wing<shape>/<part>" for shapes 1..5 and the four parts.
// The "Prefabs/..." paths the game loads get the bare model unless the game has registered its own
// template there first (the game's templates add its components to these models).
#pragma once

namespace content {

void RegisterModels();

}  // namespace content
