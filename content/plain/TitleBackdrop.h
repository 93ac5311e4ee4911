// The garden behind the title screens: the art's picture of Old Sycamore on a far screen that fills
// the title camera's view at any screen shape, behind the title butterflies.
#pragma once

namespace eng {
class GameObject;
class World;
}  // namespace eng

namespace content {

void AddTitleBackdrop(eng::World& world, eng::GameObject& camera);

}  // namespace content
