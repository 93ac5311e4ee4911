// RectTransform rectangle maths.
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"

namespace eng {

// Places a rectangle by laying the anchors' span over the parent, adding sizeDelta to that span
// and hanging the result on the pivot. GetScreenRect repeats this down the chain that ParentRect
// finds, starting from the whole screen. With the default fields and a parent of 800 by 600 at (0,
// 0), the span is zero, the size 100 by 100 and the corner (350, 250).
Rect RectTransform::ComputeRect(const Rect& parent) const {
    const float ax0 = parent.x + anchorMin.x * parent.width, ax1 = parent.x + anchorMax.x * parent.width;
    const float ay0 = parent.y + anchorMin.y * parent.height, ay1 = parent.y + anchorMax.y * parent.height;
    const float w = (ax1 - ax0) + sizeDelta.x, h = (ay1 - ay0) + sizeDelta.y;
    const float px = ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x;
    const float py = ay0 + (ay1 - ay0) * pivot.y + anchoredPosition.y;
    return {px - w * pivot.x, py - h * pivot.y, w, h};
}

RectTransform* RectTransform::ParentRect() const {
    // Ancestors without a RectTransform are stepped over, so a plain grouping object doesn't break
    // the chain.
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (auto* rt = t->gameObject().GetComponent<RectTransform>()) return rt;
    return nullptr;
}

Rect RectTransform::GetScreenRect() const {
    const RectTransform* parent = ParentRect();
    const Rect parentRect =
        parent ? parent->GetScreenRect()
               : Rect(0, 0, static_cast<float>(Screen::width), static_cast<float>(Screen::height));
    return ComputeRect(parentRect);
}

void RectTransform::Stretch(float left, float top, float right, float bottom) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0, 0};
    anchoredPosition = {left, top};
    // The anchors already span the parent, so the margins come off as a negative delta: margins of
    // 6 and 6 in a width of 200 leave 188.
    sizeDelta = {-(left + right), -(top + bottom)};
}

void RectTransform::Place(const Vector2& position, const Vector2& size) {
    // Coinciding anchors span nothing, which makes sizeDelta the full size.
    anchorMin = anchorMax = pivot = {0, 0};
    anchoredPosition = position;
    sizeDelta = size;
}

}  // namespace eng
