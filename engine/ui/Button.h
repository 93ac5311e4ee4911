// Button: a retained button; a click (pointer down and up over it) calls the onClick listeners.
// Buttons made with ui::CreateButton have an Image and a child "Text" holding the label.
#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace eng {

class Text;

class Button : public Selectable {
  public:
    UIEvent<> onClick;

    void OnPointerClick() override;
    // The label child "Text", if any.
    Text* label() const;
};

}  // namespace eng
