// The "render test" scene: a small sunny garden corner that exercises every part of the renderer
// (lit, transparent and additive materials, fog, a directional and a point light, instancing).
#pragma once

#include <functional>

#include "engine/math/Vector3.h"

namespace eng {
class World;
}

namespace content {

inline constexpr const char* kRenderTestScene = "render test";
// Where the lit sphere (the scene's landmark, checked by the screenshot test) stands.
inline constexpr eng::Vector3 kRenderTestSpherePosition{0.0f, 9.0f, 0.0f};

void RegisterRenderTestScene();

// Builds the scene into `world`; `extraInstances` adds that many small lit shapes in a field (the
// instancing benchmark uses 2,000).
void BuildRenderTestScene(eng::World& world, int extraInstances = 0);

// The interface panels of the scene come from the interface side: it sets this builder and the scene
// calls it after building its 3D objects (nothing happens while it is empty).
void SetRenderTestInterfaceBuilder(std::function<void(eng::World&)> builder);

}  // namespace content
