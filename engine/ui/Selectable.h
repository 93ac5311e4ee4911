// Selectable: a retained element the pointer can press (Button, InputField). Its target graphic is
// tinted by state: normal, highlighted (pointer over), pressed, disabled (not interactable).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"

namespace eng {

class Graphic;

struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

class Selectable : public Component {
  public:
    enum class State { Normal, Highlighted, Pressed, Disabled };

    bool interactable = true;
    ColorBlock colors;
    Ref<Graphic> targetGraphic;  // when empty: the Graphic on the same object

    State state() const { return interactable ? state_ : State::Disabled; }
    Color StateColor() const;
    Graphic* target() const;

    // Called by the retained interface (frame step 7).
    void SetState(State s) { state_ = s; }
    virtual void OnPointerDown() {}
    // Pointer went down and up over this element.
    virtual void OnPointerClick() {}
    virtual void OnSelect() {}
    virtual void OnDeselect() {}

  private:
    State state_ = State::Normal;
};

}  // namespace eng
