// Selectable state colours and target.
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

namespace eng {

// Turns the effective state into a tint, where a cleared interactable overrides whatever SetState
// stored, and finds the graphic to receive it; the interface pass asks for both when it draws.
Color Selectable::StateColor() const {
    switch (state()) {
        case State::Highlighted:
            return colors.highlightedColor;
        case State::Pressed:
            return colors.pressedColor;
        case State::Disabled:
            return colors.disabledColor;
        case State::Normal:
            break;
    }
    return colors.normalColor;
}

Graphic* Selectable::target() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    return gameObject().GetComponent<Graphic>();
}

}  // namespace eng
