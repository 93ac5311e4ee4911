// RectTransform: the rectangle of a retained interface element, placed inside its parent's rectangle
// by anchors, pivot, anchored position and size delta. All in interface coordinates: (0, 0) is the
// parent's top-left corner, y grows downward.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace eng {

class RectTransform : public Component {
  public:
    Vector2 anchorMin{0.5f, 0.5f};  // fractions of the parent rectangle
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};    // fraction of this rectangle placed at the anchored position
    Vector2 anchoredPosition;     // pivot relative to the anchor reference point, pixels
    Vector2 sizeDelta{100, 100};  // size beyond the anchors' span, pixels

    // This element's rectangle for a parent rectangle.
    Rect ComputeRect(const Rect& parentRect) const;
    // The rectangle on screen now, from the chain of parent RectTransforms (the screen at the top, in
    // the units of the top canvas's reference resolution), in screen pixels.
    Rect GetScreenRect() const;
    // The rectangle of the last interface pass in screen pixels (what the pointer was tested against).
    const Rect& rect() const { return rect_; }
    void SetRect(const Rect& r) { rect_ = r; }

    // Fills the parent, inset by the given margins.
    void Stretch(float left = 0, float top = 0, float right = 0, float bottom = 0);
    // A fixed size with its top-left corner at `position` in the parent.
    void Place(const Vector2& position, const Vector2& size);

    // The RectTransform of the nearest ancestor object, or nullptr.
    RectTransform* ParentRect() const;

  private:
    // In layout units; `scale` gets the top canvas's factor.
    Rect LayoutRect(float& scale) const;
    Rect rect_;
};

}  // namespace eng
