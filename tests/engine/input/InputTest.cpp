// Input state over frames: edges, held state, screen points, axes, touches and typed text, driven
// through InputSystem by a script as headless runs do.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputBackend.h"

namespace eng {
namespace {

// Drives the static Input state through an InputSystem and checks what a caller reads after each
// frame. Script() loads script text into a new backend and adds it to system_; each Frame() then
// polls the system at a game time, so the events due by then are applied before the expectations
// read Input. Input and Screen are shared by the whole process, so they are reset around the
// tests. AxesFromKeys builds a fresh system for each case, and the controller test applies its
// events straight to Input.
class InputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Input::Reset();
        // Some tests set an 800 by 600 screen and the y flip depends on its height, so a size left
        // over from one test would shift the points in the next.
        Screen::Reset();
    }
    void TearDown() override { Input::Reset(); }

    void Script(const char* text) {
        auto backend = std::make_shared<ScriptedInputBackend>();
        std::string error;
        // A failed ASSERT leaves only this helper: the test is marked failed, but its body goes on
        // with no backend added.
        ASSERT_TRUE(backend->Load(text, "test", error)) << error;
        system_.AddBackend(backend);
    }
    // One frame at game time t.
    void Frame(double t, float dt = 0.25f) { system_.Poll(t, dt); }

    InputSystem system_;
};

TEST_F(InputTest, KeyAndButtonEdgesOverFrames) {
    Script("0.5 key down w\n1.0 key up w\n0.5 mouse down 1\n1.0 mouse up 1\n");
    struct Step {
        double time;
        bool down, held, up;
    };
    // Down is true only in the frame that takes the press (0.5) and up only in the frame that
    // takes the release (1.0), where held is already false. Key and button share the same times,
    // so one row serves both.
    const Step steps[] = {{0.25, false, false, false},
                          {0.5, true, true, false},
                          {0.75, false, true, false},
                          {1.0, false, false, true},
                          {1.25, false, false, false}};
    for (const Step& s : steps) {
        Frame(s.time);
        EXPECT_EQ(Input::GetKeyDown(KeyCode::W), s.down) << s.time;
        EXPECT_EQ(Input::GetKey(KeyCode::W), s.held) << s.time;
        EXPECT_EQ(Input::GetKeyUp(KeyCode::W), s.up) << s.time;
        EXPECT_EQ(Input::GetMouseButtonDown(1), s.down) << s.time;
        EXPECT_EQ(Input::GetMouseButton(1), s.held) << s.time;
        EXPECT_EQ(Input::GetMouseButtonUp(1), s.up) << s.time;
        EXPECT_EQ(Input::anyKey(), s.held) << s.time;
    }
    EXPECT_FALSE(Input::GetMouseButton(7));
}

TEST_F(InputTest, PressAndReleaseInOneFrameGivesBothEdges) {
    Script("0 key down space\n0 key up space\n");
    // Both events land in one poll. Edges are kept apart from the held state, so a tap shorter
    // than a frame is still seen although GetKey ends up false.
    Frame(0);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
}

TEST_F(InputTest, MousePositionIsAScreenPointAndMovementDrivesTheMouseAxes) {
    Screen::Set(800, 600, 96);
    Script("0 mouse move 100 50\n1 mouse move 130 10\n");
    Frame(0);
    // Script and interface y count down from the top, mousePosition y counts up from the bottom:
    // 600 - 50 = 550.
    EXPECT_EQ(Input::mousePosition(), Vector3(100, 550, 0));
    EXPECT_EQ(Input::interfaceMousePosition(), Vector2(100, 50));
    Frame(1);
    // 30 right and 40 up (interface y shrinks) in pixels, times 0.1.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 3.0f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse Y"), 4.0f);
    // No event moves the mouse here, so the axis falls back to 0: it is the movement of one frame,
    // not a running total.
    Frame(2);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);
}

TEST_F(InputTest, AxesFromKeys) {
    struct Case {
        const char* keys;
        float horizontal, vertical;
    };
    // Letters and arrows feed the same axis, and opposite keys cancel: "left d" is -1 + 1 = 0.
    const Case cases[] = {
        {"", 0, 0},  {"d", 1, 0},     {"right", 1, 0}, {"a", -1, 0},   {"left d", 0, 0},
        {"w", 0, 1}, {"down", 0, -1}, {"w a", -1, 1},  {"s up", 0, 0},
    };
    for (const Case& c : cases) {
        // Held keys live in Input, not in the system, so a new system alone would still see the
        // keys of the case before.
        Input::Reset();
        std::string text = c.keys;
        InputSystem system;
        std::string script;
        for (std::size_t start = 0; start < text.size();) {
            // The last word has no space after it, so find gives npos and min turns that into the
            // text's end. For "left d" the words are 0..4 and 5..6, then start is 7 and the loop
            // ends. The empty case loads an empty script.
            const std::size_t end = std::min(text.find(' ', start), text.size());
            script += "0 key down " + text.substr(start, end - start) + "\n";
            start = end + 1;
        }
        auto backend = std::make_shared<ScriptedInputBackend>();
        std::string error;
        ASSERT_TRUE(backend->Load(script, "axes", error)) << error;
        system.AddBackend(backend);
        system.Poll(0, 0.1f);
        // The raw value is not smoothed, so a single poll is enough to reach the full 1 or -1.
        EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), c.horizontal) << c.keys;
        EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), c.vertical) << c.keys;
    }
    EXPECT_FLOAT_EQ(Input::GetAxis("No Such Axis"), 0.0f);
}

TEST_F(InputTest, SmoothedAxisRampsTowardTheKeysAndSnapsOnReversal) {
    Script("0 key down d\n0.5 key up d\n0.5 key down a\n");
    Frame(0, 0.1f);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), Input::kAxisSensitivity * 0.1f, 1e-5f);
    Frame(0.25, 0.1f);
    // Game time went on by 0.25 but the axis only by one more 0.1 step: the ramp follows dt, while
    // t only decides which events are due.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), Input::kAxisSensitivity * 0.2f, 1e-5f);
    // At least three frames of 0.2 bring the axis to its target, all of them before the key change
    // at 0.5.
    for (double t = 0.3; t < 0.45; t += 0.05)
        Frame(t, 0.2f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);  // reached and held at the target
    Frame(0.5, 0.1f);
    // Reversing starts again from 0 instead of sliding through it.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -Input::kAxisSensitivity * 0.1f, 1e-5f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f);
}

TEST_F(InputTest, ControllerStickFeedsTheAxesOutsideItsDeadZone) {
    InputEvent stick;
    stick.type = InputEvent::Type::ControllerAxis;
    stick.index = InputEvent::kLeftStickX;
    stick.value = 0.1f;
    Input::BeginFrame();
    Input::Apply(stick);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
    stick.value = 0.6f;
    // A second event in the same frame replaces the stick value instead of adding to it. Outside
    // the dead zone the value comes through as it is, 0.6, not rescaled.
    Input::Apply(stick);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 0.6f);
    InputEvent button;
    button.type = InputEvent::Type::KeyDown;
    // Controller buttons are key codes, so they take the same path and give the same edges as
    // keys.
    button.key = JoystickButton(0);
    Input::Apply(button);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::JoystickButton0));
}

TEST_F(InputTest, TouchPhasesAndDeltas) {
    Screen::Set(800, 600, 96);
    Script("0 touch down 3 100 100\n1 touch move 3 110 80\n3 touch up 3 110 80\n");
    Frame(0);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(100, 500));
    Frame(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The delta is in screen space too: the script's y goes from 100 to 80, which is 500 to 520 on
    // screen, so +20.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(10, 20));
    // A finger with no event this frame stays listed, with its delta back at zero.
    Frame(2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(0, 0));
    Frame(3);
    // The lifted finger is still listed for this one frame so that its end can be read; the next
    // frame drops it.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame(4);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);  // out of range: a default touch
}

TEST_F(InputTest, InputStringCollectsTextReturnAndBackspaceForOneFrame) {
    Script("0 text \"h\xC3\xA9\"\n0 key down return\n0 key down backspace\n1 key up return\n");
    Frame(0);
    // The two UTF-8 bytes of the accented letter pass through unchanged, and return and backspace
    // add "\n" and "\b" in event order.
    EXPECT_EQ(Input::inputString(), "h\xC3\xA9\n\b");
    Frame(1);
    EXPECT_EQ(Input::inputString(), "");
}

}  // namespace
}  // namespace eng
