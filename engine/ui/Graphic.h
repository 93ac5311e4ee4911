// Graphic: a retained element that draws something in its RectTransform's rectangle (Image, Text).
// A raycast target catches the pointer; the press goes to the nearest Selectable above it.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"

namespace eng {

class InterfacePainter;

class Graphic : public Component {
  public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;

    // Draws into `rect` with every colour multiplied by `tint` (a Selectable's state colour).
    virtual void Draw(InterfacePainter& painter, const Rect& rect, const Color& tint) = 0;
};

}  // namespace eng
