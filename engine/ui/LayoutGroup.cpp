// The children a layout group arranges.
#include "engine/ui/LayoutGroup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace eng {

std::vector<RectTransform*> LayoutGroup::Children() const {
    std::vector<RectTransform*> out;
    for (Transform* child : transform().children()) {
        GameObject& go = child->gameObject();
        // Skipped children, inactive or without a RectTransform, take no slot, so the rest close
        // up in hierarchy order. Only the child's own flag is tested, not its parents'.
        if (!go.activeSelf()) continue;
        if (auto* rt = go.GetComponent<RectTransform>()) out.push_back(rt);
    }
    return out;
}

}  // namespace eng
