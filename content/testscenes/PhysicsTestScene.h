// The "physics test" scene: a meadow on a hilly terrain (blended ground textures, flowers, bushes and
// grass), a ball that drops onto a clearing, a turning windmill and drifting pollen, in late-morning
// light. It exercises the terrain renderer and collider, rigid bodies, animation and particles.
#pragma once

#include "engine/math/Vector3.h"

namespace eng {
class World;
}

namespace content {

inline constexpr const char* kPhysicsTestScene = "physics test";
// The ball drops onto the flat clearing at this x, z; its radius in world units.
inline constexpr float kPhysicsTestBallX = 0.0f;
inline constexpr float kPhysicsTestBallZ = -70.0f;
inline constexpr float kPhysicsTestBallRadius = 6.0f;

void RegisterPhysicsTestScene();

// Builds the scene into `world`; `plants` is how many plants grow on the terrain (the terrain
// benchmark asks for 5,000).
void BuildPhysicsTestScene(eng::World& world, int plants = 500);

}  // namespace content
