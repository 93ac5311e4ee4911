// "shadow test GARDEN" (for each garden, "shadow test Old Sycamore" ...): the garden with a butterfly
// held still a few units above open ground, seen from behind and above, for looking at (and testing) the sun's shadows at each quality level. The
// snapshot's "shadowProbe" says where on screen the butterfly's shadow falls.
#pragma once

#include "content/gardens/GardenNames.h"

namespace eng {
class World;
}

namespace content {

inline constexpr const char* kShadowTestScene = "shadow test";

void BuildShadowTest(eng::World& world, Garden garden);
void RegisterShadowTestScene();

}  // namespace content
