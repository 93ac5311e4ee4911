// The "caterpillar test" scene: the caterpillar on its own on a patch of ground with one flower
// to eat, steered by the arrows or WASD; no players, no network.
#pragma once

namespace eng {
class GameObject;
class World;
}  // namespace eng

namespace content {

inline constexpr const char* kCaterpillarTestScene = "caterpillar test";

// The flower lies flat at (0, 0.02, 8), 16 units across; the caterpillar starts at the origin
// facing it. Returns the caterpillar.
eng::GameObject* BuildCaterpillarTestScene(eng::World& world);
void RegisterCaterpillarTestScene();

}  // namespace content
