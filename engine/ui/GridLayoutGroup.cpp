// Grid placement.
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"

namespace eng {

int GridLayoutGroup::ColumnsFor(float width) const {
    if (columns > 0) return columns;
    const float inner = width - static_cast<float>(padding.horizontal());
    const float step = cellSize.x + spacing.x;
    // Guards the division below against a zero or negative step.
    if (step <= 0) return 1;
    // n columns need n cells but only n − 1 gaps, so one gap is added to the width first: 320
    // inside, cells of 100 and spacing 10 give 330 / 110 = 3 columns, where 320 / 110 would give
    // 2.
    return std::max(1, static_cast<int>(std::floor((inner + spacing.x) / step)));
}

void GridLayoutGroup::Arrange(const Rect& rect) {
    const int cols = ColumnsFor(rect.width);
    int i = 0;
    for (RectTransform* child : Children()) {
        // Rows fill first: with 3 columns, child 4 lands in column 1, row 1.
        const int col = i % cols, row = i / cols;
        child->Place({static_cast<float>(padding.left) + static_cast<float>(col) * (cellSize.x + spacing.x),
                      static_cast<float>(padding.top) + static_cast<float>(row) * (cellSize.y + spacing.y)},
                     cellSize);
        ++i;
    }
}

}  // namespace eng
