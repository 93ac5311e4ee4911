// Key codes of the keyboard and of game controller buttons, and the short key names the --input
// script uses ("a", "up", "lshift", ...).
#pragma once

#include <string_view>

namespace eng {

enum class KeyCode : int {
    None = 0,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    Space,
    Tab,
    Escape,
    Return,
    Backspace,
    Delete,
    KeypadEnter,
    Home,
    End,
    PageUp,
    PageDown,
    Insert,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    // Game controller buttons in the standard layout: A, B, X, Y, Back, Guide, Start, left stick,
    // right stick, left shoulder, right shoulder, then the d-pad up, down, left, right.
    JoystickButton0,
    JoystickButton1,
    JoystickButton2,
    JoystickButton3,
    JoystickButton4,
    JoystickButton5,
    JoystickButton6,
    JoystickButton7,
    JoystickButton8,
    JoystickButton9,
    JoystickButton10,
    JoystickButton11,
    JoystickButton12,
    JoystickButton13,
    JoystickButton14,
    Count
};

inline constexpr int kKeyCodeCount = static_cast<int>(KeyCode::Count);
inline constexpr int kJoystickButtonCount = 15;

inline constexpr KeyCode JoystickButton(int index) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::JoystickButton0) + index);
}

// The script name of a key ("a", "7", "up", "lshift", "f11"); KeyCode::None for an unknown name.
// Names are matched exactly (lower case).
KeyCode KeyCodeFromName(std::string_view name);
// The script name of a key; "" for None and controller buttons.
std::string_view KeyName(KeyCode key);

}  // namespace eng
