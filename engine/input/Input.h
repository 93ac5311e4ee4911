// Input: this frame's keys, mouse, touches, typed text and axes, read by game code anywhere.
// InputSystem fills it once per frame (frame step 1) from its backends; nothing changes it mid-frame.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputEvent.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace eng {

class Input {
  public:
    // Held now / went down this frame / went up this frame. A key pressed and released within one
    // frame reports both edges but is not held.
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // Buttons 0 (primary), 1 (secondary), 2 (middle); false for any other number.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);

    // Screen point: pixels, origin bottom-left, z = 0.
    static Vector3 mousePosition();
    // The same point in interface coordinates (origin top-left, y down).
    static Vector2 interfaceMousePosition();
    // Wheel steps this frame (y up positive).
    static Vector2 mouseScrollDelta();

    // "Mouse X", "Mouse Y": pointer movement this frame in screen points × 0.1 (both calls alike).
    // "Horizontal", "Vertical": arrows, WASD and the controller's left stick. GetAxisRaw is the target
    // (−1, 0, 1 for keys, the stick's value otherwise); GetAxis moves toward it at kAxisSensitivity
    // units per second and jumps to 0 first when the target reverses. An unknown name gives 0.
    static float GetAxis(std::string_view axisName);
    static float GetAxisRaw(std::string_view axisName);

    static int touchCount();
    // Touches in the order their fingers went down; a default Touch for an index out of range.
    static Touch GetTouch(int index);

    // Text typed this frame, UTF-8; "\n" for Return, "\b" for Backspace (auto-repeat included).
    static const std::string& inputString();
    // A key or mouse button is held / went down this frame.
    static bool anyKey();
    static bool anyKeyDown();

    // This frame's events in arrival order (the interface reads them to pick the event type).
    static const std::vector<InputEvent>& frameEvents();

    static constexpr float kMouseAxisScale = 0.1f;
    static constexpr float kAxisSensitivity = 3.0f;
    static constexpr float kStickDeadZone = 0.19f;

    // --- driving the state (InputSystem and tests) ---
    // Forgets last frame's edges, typed text and events; ended touches go away.
    static void BeginFrame();
    // Applies one event. Interface positions become screen points with Screen::height.
    static void Apply(const InputEvent& event);
    // Advances the smoothed axes by dt seconds.
    static void EndFrame(float dt);
    // Nothing held, pointer at the origin, axes at rest.
    static void Reset();
};

}  // namespace eng
