// GridLayoutGroup: children in cells of `cellSize`, left to right and then top to bottom, as many
// columns as fit the width inside the padding (at least one), or exactly `columns` when set.
#pragma once

#include "engine/math/Vector2.h"
#include "engine/ui/LayoutGroup.h"

namespace eng {

class GridLayoutGroup : public LayoutGroup {
  public:
    Vector2 cellSize{100, 100};
    Vector2 spacing;
    int columns = 0;  // 0: as many as fit

    int ColumnsFor(float width) const;
    void Arrange(const Rect& rect) override;
};

}  // namespace eng
