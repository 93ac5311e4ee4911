// Building retained interface elements: a canvas, panels, labels, buttons with a "Text" label child,
// input fields with "Text" and "Placeholder" children. Each returns the new element's object, a
// child of `parent` (nullptr: a root object).
#pragma once

#include <string>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"

namespace eng {

class World;
class GameObject;
class Button;
class InputField;

namespace ui {

GameObject* CreateCanvas(World& world, std::string name = "Canvas", int sortingOrder = 0);
// An element with a RectTransform placed at `rect` (top-left corner and size) in its parent.
GameObject* CreateElement(World& world, GameObject* parent, std::string name, const Rect& rect);
// A panel: an element with an Image of this colour.
GameObject* CreatePanel(World& world, GameObject* parent, std::string name, const Rect& rect,
                        const Color& color);
GameObject* CreateText(World& world, GameObject* parent, std::string name, const Rect& rect, std::string text,
                       int fontSize = 14);
// Image + Button, with the label in a child "Text" filling it, centred.
Button* CreateButton(World& world, GameObject* parent, std::string name, const Rect& rect, std::string label);
InputField* CreateInputField(World& world, GameObject* parent, std::string name, const Rect& rect,
                             std::string placeholder);

}  // namespace ui
}  // namespace eng
