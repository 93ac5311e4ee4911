// Canvas: the root of a retained interface drawn over the whole screen. Its RectTransform (added when
// missing) is the screen; elements are RectTransform children. Canvases draw in sortingOrder, then
// in creation order; later ones are on top and get the pointer first.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registered.h"

namespace eng {

class Canvas : public Component {
  public:
    int sortingOrder = 0;
    void Awake() override;

  private:
    Registered<Canvas> registered_{this};
};

}  // namespace eng
