// RectTransform rectangle maths.
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"

namespace eng {

// Rectangles are worked out from the top of the tree down. LayoutRect climbs through ParentRect to
// the topmost RectTransform, which is laid out against the screen size divided by its canvas's
// scale; each level below then applies ComputeRect to its parent's result. GetScreenRect
// multiplies the final rectangle back into pixels.
Rect RectTransform::ComputeRect(const Rect& parent) const {
    const float ax0 = parent.x + anchorMin.x * parent.width, ax1 = parent.x + anchorMax.x * parent.width;
    const float ay0 = parent.y + anchorMin.y * parent.height, ay1 = parent.y + anchorMax.y * parent.height;
    // With the default fields, a zero anchoredPosition and a 200 by 100 parent at (0, 0), both
    // anchors meet at (100, 50), so the size is just sizeDelta, 100 by 100, and the rectangle
    // starts at (50, 0).
    const float w = (ax1 - ax0) + sizeDelta.x, h = (ay1 - ay0) + sizeDelta.y;
    const float px = ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x;
    const float py = ay0 + (ay1 - ay0) * pivot.y + anchoredPosition.y;
    return {px - w * pivot.x, py - h * pivot.y, w, h};
}

RectTransform* RectTransform::ParentRect() const {
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (auto* rt = t->gameObject().GetComponent<RectTransform>()) return rt;
    return nullptr;
}

Rect RectTransform::LayoutRect(float& scale) const {
    // The recursion passes `scale` up untouched; only the topmost element sets it.
    if (const RectTransform* parent = ParentRect()) return ComputeRect(parent->LayoutRect(scale));
    const auto* canvas = gameObject().GetComponent<Canvas>();
    scale = canvas ? canvas->scaleFactor() : 1;
    return ComputeRect(
        Rect(0, 0, static_cast<float>(Screen::width) / scale, static_cast<float>(Screen::height) / scale));
}

Rect RectTransform::GetScreenRect() const {
    float scale = 1;
    const Rect r = LayoutRect(scale);
    return {r.x * scale, r.y * scale, r.width * scale, r.height * scale};
}

void RectTransform::Stretch(float left, float top, float right, float bottom) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0, 0};
    anchoredPosition = {left, top};
    // In a 200-wide parent, left 10 and right 20 give a delta of -30: width 170, from 10 to 180.
    sizeDelta = {-(left + right), -(top + bottom)};
}

void RectTransform::Place(const Vector2& position, const Vector2& size) {
    anchorMin = anchorMax = pivot = {0, 0};
    anchoredPosition = position;
    sizeDelta = size;
}

}  // namespace eng
