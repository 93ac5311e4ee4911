// One raw input event as a backend reports it, before Input turns a frame's events into state.
#pragma once

#include <string>

#include "engine/input/KeyCode.h"
#include "engine/math/Vector2.h"

namespace eng {

struct InputEvent {
    enum class Type {
        KeyDown,
        KeyUp,
        KeyRepeat,  // a held key auto-repeating: only feeds inputString (Return, Backspace)
        MouseMove,
        MouseDown,
        MouseUp,
        MouseWheel,
        Text,
        TouchDown,
        TouchMove,
        TouchUp,
        TouchCancel,
        ControllerAxis,
    };

    Type type = Type::KeyDown;
    KeyCode key = KeyCode::None;  // keys and controller buttons
    int index = 0;                // mouse button (0 primary, 1 secondary, 2 middle), finger id, axis
    Vector2 position;             // interface coordinates: pixels, origin top-left, y down
    float value = 0;              // wheel steps (up positive), axis value in [-1, 1] (up/right positive)
    std::string text;             // typed text, UTF-8

    // Controller axes carried in `index`.
    static constexpr int kLeftStickX = 0;
    static constexpr int kLeftStickY = 1;
};

}  // namespace eng
