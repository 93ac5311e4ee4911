// The interface panels of the render test scene: an immediate-mode panel with every control on the
// left, a retained panel with a button and an input field on the right.
#pragma once

namespace eng {

class World;
class GameObject;

namespace ui {

struct DemoPanels {
    GameObject* immediate = nullptr;  // carries an ImmediateDemoPanel
    GameObject* canvas = nullptr;     // the retained panel's canvas
};

// Builds both panels in `world`. The World needs an InterfaceSystem (and an InputSystem to react).
DemoPanels BuildDemoPanels(World& world);

}  // namespace ui
}  // namespace eng
