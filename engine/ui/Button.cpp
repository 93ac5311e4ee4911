// Button clicks.
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace eng {

// Passes a click on to the listeners only while the button is interactable and active, and looks
// the label up by name.
void Button::OnPointerClick() {
    if (interactable && isActiveAndEnabled()) onClick.Invoke();
}

Text* Button::label() const {
    Transform* child = transform().Find("Text");
    return child ? child->gameObject().GetComponent<Text>() : nullptr;
}

}  // namespace eng
