// Event: what the current immediate-mode interface pass is about. There is one pass per frame; its
// type is the frame's most recent pointer or key event (MouseDown, MouseUp, MouseDrag, KeyDown), or
// Repaint when there was none. Controls draw and react in every pass whatever the type.
#pragma once

#include "engine/input/KeyCode.h"
#include "engine/math/Vector2.h"

namespace eng {

enum class EventType { MouseDown, MouseUp, MouseDrag, KeyDown, Repaint, Layout, Used };

class Event {
  public:
    EventType type = EventType::Repaint;
    // Interface coordinates of the pointer in the current group and GUI::matrix (origin top-left, y down).
    Vector2 mousePosition;
    int button = 0;                   // mouse button of a mouse event
    KeyCode keyCode = KeyCode::None;  // key of a KeyDown
    char32_t character = 0;           // first character typed this frame, if any

    // This frame's pass event (starts the pass when it has not started yet).
    static Event& current();
    // Marks the event as handled; later code sees EventType::Used.
    void Use() { type = EventType::Used; }
};

}  // namespace eng
