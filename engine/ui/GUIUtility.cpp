// Control identity, focus and pivot transforms of the immediate-mode interface.
#include "engine/ui/GUIUtility.h"

#include <cmath>

#include "engine/core/Screen.h"
#include "engine/math/Mathf.h"
#include "engine/ui/GUI.h"
#include "engine/ui/GUIPass.h"
#include "engine/ui/GUISkin.h"

namespace eng {
namespace {

// T(p) · A · T(−p), with A acting on x and y.
Matrix4x4 AboutPivot(const Vector2& p, float a00, float a01, float a10, float a11) {
    // The third column holds p − A·p, which keeps the pivot where it is. Scaling by 2 about x = 10
    // stores 10 − 20 = −10, so x = 10 maps to 2·10 − 10 = 10.
    Matrix4x4 m = Matrix4x4::identity();
    m(0, 0) = a00;
    m(0, 1) = a01;
    m(1, 0) = a10;
    m(1, 1) = a11;
    m(0, 3) = p.x - (a00 * p.x + a01 * p.y);
    m(1, 3) = p.y - (a10 * p.x + a11 * p.y);
    return m;
}

Vector2 PivotInPass(const Vector2& pivot) {
    // Only the innermost group's offset is added, so it has to include the offsets of the groups
    // around it.
    const GUIPass& p = GUIPass::Raw();
    return p.groups.empty() ? pivot : pivot + p.groups.back().offset;
}

}  // namespace

int GUIUtility::hotControl() {
    return GUIPass::Raw().hotControl;
}
void GUIUtility::SetHotControl(int id) {
    GUIPass::Raw().hotControl = id;
}
int GUIUtility::keyboardControl() {
    return GUIPass::Raw().keyboardControl;
}
void GUIUtility::SetKeyboardControl(int id) {
    GUIPass::Raw().keyboardControl = id;
}
int GUIUtility::GetControlID() {
    return GUIPass::Get().NewControl();
}

void GUIUtility::RotateAroundPivot(float angle, const Vector2& pivot) {
    const float r = angle * Mathf::Deg2Rad;
    const float c = std::cos(r), s = std::sin(r);
    // The new rotation stands on the right, so it acts on points before the matrix already set. At
    // 90 degrees c = 0 and s = 1: a point one unit right of the pivot lands one unit below it.
    GUI::matrix = GUI::matrix * AboutPivot(PivotInPass(pivot), c, -s, s, c);
}

void GUIUtility::ScaleAroundPivot(const Vector2& scale, const Vector2& pivot) {
    GUI::matrix = GUI::matrix * AboutPivot(PivotInPass(pivot), scale.x, 0, 0, scale.y);
}

Vector2 GUIUtility::ScaleToSkin() {
    const float s = GUIPass::Get().Skin().scaleFactor();
    // Assigned, not multiplied: a rotation set earlier is lost, so scale first.
    GUI::matrix = Matrix4x4::Scale(Vector3(s, s, 1));
    return {static_cast<float>(Screen::width) / s, static_cast<float>(Screen::height) / s};
}

}  // namespace eng
