// RetainedInterface: one pass over every Canvas (frame step 7, after OnGUI): lays out the element
// trees, routes the pointer to the topmost raycast target and from it to the nearest Selectable,
// feeds typed text to the focused InputField, and draws the elements in tree order.
#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/ui/InterfaceControls.h"
#include "engine/ui/QuadBuffer.h"

namespace eng {

class World;
class GameObject;
class Graphic;
class Selectable;
class InputField;
class Canvas;

class RetainedInterface {
  public:
    struct PointerState {
        Vector2 position;  // interface coordinates
        bool held = false, down = false, up = false;
    };

    // Runs the pass for the canvases of `world` with this frame's Input and appends what it draws.
    void Run(World& world, QuadBuffer& out);
    // The same with an explicit pointer and typed text (tests, benchmarks).
    void Run(World& world, const PointerState& pointer, std::string_view typed, QuadBuffer& out);

    // The element the pointer went down on (until it goes up) and the focused field.
    Selectable* pressed() const { return pressed_.Get(); }
    InputField* focused() const { return focused_.Get(); }
    // Removes focus (the field's onEndEdit runs).
    void Deselect();
    // The Selectables of the last pass with their names, paths and rectangles.
    std::vector<NamedControl> ShownControls() const;

  private:
    struct Item {
        Graphic* graphic;
        Rect rect;    // layout units of its canvas
        Rect screen;  // pixels
        float scale;  // pixels per unit
    };
    void Collect(GameObject& object, const Rect& parentRect, float scale);
    Selectable* HandlerAt(const Vector2& point) const;
    void RoutePointer(const PointerState& pointer);
    void Draw(QuadBuffer& out);

    std::vector<Item> items_;  // draw order of this pass
    std::vector<Selectable*> selectables_;
    Ref<Selectable> pressed_;
    Ref<Selectable> hover_;
    Ref<InputField> focused_;
};

}  // namespace eng
