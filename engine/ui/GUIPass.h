// GUIPass: the state of the immediate-mode pass shared by GUI, GUIUtility and Event (not for game
// code): pointer, groups, focus, control ids and the quads drawn so far.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Event.h"
#include "engine/ui/InterfacePainter.h"
#include "engine/ui/QuadBuffer.h"

namespace eng {

class GUISkin;

struct GUIGroup {
    Vector2 offset;       // of the group's origin, before GUI::matrix
    Rect clip = kNoClip;  // before GUI::matrix
    bool scrollView = false;
};

class GUIPass {
  public:
    // The pass of this frame, begun on first use.
    static GUIPass& Get();
    static GUIPass& Raw();  // without beginning a pass

    GUIPass() = default;
    GUIPass(const GUIPass&) = delete;
    GUIPass& operator=(const GUIPass&) = delete;

    void Begin();
    // Forgets focus, drag, names and anything drawn.
    void Reset();

    bool open = false;
    int frame = -1;  // Time::frameCount when the pass began
    int nextId = 0;
    int hotControl = 0;
    int keyboardControl = 0;

    Vector2 pointer;  // interface coordinates, after GUI::matrix
    bool pointerHeld = false, pointerDown = false, pointerUp = false;
    bool pointerDownClaimed = false;  // a text control took this frame's press
    bool textConsumed = false;        // the focused control took this frame's typed text

    std::vector<GUIGroup> groups;  // groups.front() is the screen
    std::map<int, std::string> names, lastNames;
    std::string nextControlName;
    std::string pendingFocus;
    int pendingFocusPasses = 0;

    Event event;
    QuadBuffer quads;
    InterfacePainter painter{quads};

    // The pointer in the current group's coordinates.
    Vector2 LocalPointer();
    // Pointer over `r` (current group coordinates) and inside the group's clip.
    bool Hover(const Rect& r);
    // Current-group rectangle to pass coordinates (before the matrix).
    Rect ToPass(const Rect& r) const;
    // Prepares the painter with the current matrix, clip and depth and returns it.
    InterfacePainter& Painter();
    const GUISkin& Skin() const;
    // The tint of this control: GUI::color, faded when GUI::enabled is false.
    Color Tint() const;
    // Assigns an id and the name set by SetNextControlName; applies a pending FocusControl. A named
    // control's rectangle `r` (current group coordinates) goes to InterfaceControls.
    int NewControl(const Rect* r = nullptr);
    // Lists a named area (current group coordinates) as shown, clipped to the group.
    void ShowNamed(std::string name, const Rect& r);

  private:
    Matrix4x4 inverseOf_ = Matrix4x4::identity();
    Matrix4x4 inverse_ = Matrix4x4::identity();
};

}  // namespace eng
