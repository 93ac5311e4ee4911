// LayoutGroup: places the active children of its object (their RectTransforms) each interface pass,
// before they are drawn; the children's own anchors and positions are overwritten.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Rect.h"
#include "engine/ui/TextAnchor.h"

namespace eng {

class RectTransform;

class LayoutGroup : public Component {
  public:
    RectOffset padding;

    // Lays the children out inside `rect` (this object's rectangle).
    virtual void Arrange(const Rect& rect) = 0;

  protected:
    std::vector<RectTransform*> Children() const;
};

}  // namespace eng
