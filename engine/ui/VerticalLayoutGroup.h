// VerticalLayoutGroup: children stacked top to bottom, `spacing` apart, inside the padding. Each keeps
// its height (sizeDelta.y); with childForceExpandWidth it spans the width, else keeps its own.
#pragma once

#include "engine/ui/LayoutGroup.h"

namespace eng {

class VerticalLayoutGroup : public LayoutGroup {
  public:
    float spacing = 0;
    bool childForceExpandWidth = true;

    void Arrange(const Rect& rect) override;
};

}  // namespace eng
