// Vertical stacking.
#include "engine/ui/VerticalLayoutGroup.h"

#include "engine/ui/RectTransform.h"

namespace eng {

// Stacks children from the top padding down: with top 10, spacing 5 and heights 20 and 30 they
// start at y 10 and 35; the height of `rect` plays no part.
void VerticalLayoutGroup::Arrange(const Rect& rect) {
    float y = static_cast<float>(padding.top);
    const float width = rect.width - static_cast<float>(padding.horizontal());
    for (RectTransform* child : Children()) {
        const float w = childForceExpandWidth ? width : child->sizeDelta.x;
        const float h = child->sizeDelta.y;
        child->Place({static_cast<float>(padding.left), y}, {w, h});
        y += h + spacing;
    }
}

}  // namespace eng
