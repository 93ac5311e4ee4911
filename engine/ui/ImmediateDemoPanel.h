// ImmediateDemoPanel: an immediate-mode panel showing every control (label, box, buttons, slider,
// text field and area, scroll view, group, rotated and tinted picture), for the render test scene.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace eng {

class Texture2D;

class ImmediateDemoPanel : public Component {
  public:
    Rect area{20, 20, 360, 520};  // interface coordinates

    float sliderValue = 0.4f;
    std::string fieldText = "Lumiwing";
    std::string areaText = "Two lines\nof text";
    Vector2 scroll;
    int presses = 0;  // passes in which the button was held
    float angle = 0;  // of the spinning picture, degrees

    void Awake() override;
    void Update() override;
    void OnGUI() override;

  private:
    std::shared_ptr<Texture2D> picture_;
};

}  // namespace eng
