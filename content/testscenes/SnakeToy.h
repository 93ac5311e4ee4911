// The snake toy: a dark board standing upright with the snake on it and a scatter of berries to
// eat, all on a physics layer of their own. The "snake" scene shows it alone; Old Sycamore hides
// one in the grass.
#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace eng {
class GameObject;
class World;
}  // namespace eng

namespace content {

inline constexpr const char* kSnakeScene = "snake";
inline constexpr int kSnakeLayer = 9;
inline constexpr int kSnakeBerries = 14;

// The board's centre at `position`; the snake crawls in the board's plane, facing its -z side.
eng::GameObject* BuildSnakeToy(eng::World& world, const eng::Vector3& position,
                               const eng::Quaternion& rotation);
void RegisterSnakeScene();

}  // namespace content
