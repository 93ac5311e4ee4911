// GUIUtility: control identity and focus of the immediate-mode interface, and the pivot rotation.
#pragma once

#include "engine/math/Vector2.h"

namespace eng {

class GUIUtility {
  public:
    // The control being dragged (slider, scroll bar) and the one with keyboard focus; 0 for none.
    static int hotControl();
    static void SetHotControl(int id);
    static int keyboardControl();
    static void SetKeyboardControl(int id);
    // A fresh id for a control of this pass; ids repeat pass after pass while the controls do.
    static int GetControlID();
    // GUI::matrix := GUI::matrix × (rotation by `angle` degrees about `pivot`), the pivot in the current
    // group's coordinates. Positive angles turn clockwise on screen (y points down).
    static void RotateAroundPivot(float angle, const Vector2& pivot);
    static void ScaleAroundPivot(const Vector2& scale, const Vector2& pivot);
    // GUI::matrix := a scale by the current skin's scaleFactor(), so what follows is laid out in the
    // skin's units and drawn at the screen's size (text rasterised at that size); gives the screen's
    // size in those units. Reset with GUI::matrix = Matrix4x4::identity() when done.
    static Vector2 ScaleToSkin();
};

}  // namespace eng
