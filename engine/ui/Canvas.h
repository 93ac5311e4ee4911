// Canvas: the root of a retained interface drawn over the whole screen. Its RectTransform (added when
// missing) is the screen; elements are RectTransform children. Canvases draw in sortingOrder, then
// in creation order; later ones are on top and get the pointer first. With a reference resolution the
// canvas is laid out in reference units and drawn at InterfaceScale's factor for the screen, so a
// layout made for one size keeps its proportions and stays on screen at every other.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registered.h"
#include "engine/math/Vector2.h"

namespace eng {

class Canvas : public Component {
  public:
    int sortingOrder = 0;
    Vector2 referenceResolution{0, 0};  // (0, 0): one unit is one pixel

    // Screen pixels per layout unit.
    float scaleFactor() const;
    void Awake() override;

  private:
    Registered<Canvas> registered_{this};
};

}  // namespace eng
