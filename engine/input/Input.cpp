// Input state: held keys and buttons, this frame's edges, touches, typed text and the axes.
#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"

namespace eng {
namespace {

// Folds input events into one shared state that the getters read. A frame runs in a fixed order:
// BeginFrame drops the previous frame's edges, text and finished touches, Apply takes in each
// event, and EndFrame moves the smoothed axes towards their raw targets. Held keys, buttons, the
// pointer and the stick carry over between frames. GetAxis therefore returns the last EndFrame's
// value for the two smoothed axes, while GetAxisRaw works from the state as it is now.
constexpr int kMouseButtons = 3;

struct AxisState {
    float value = 0;
};

// `held` lasts until the release, `down` and `up` until the next BeginFrame. A key pressed and
// released within one frame leaves both edges set and `held` clear, so polling GetKey alone misses
// it.
struct State {
    std::bitset<kKeyCodeCount> held, down, up;
    std::array<bool, kMouseButtons> mouseHeld{}, mouseDown{}, mouseUp{};
    Vector2 pointer;       // interface coordinates
    Vector2 framePointer;  // pointer at the start of the frame
    Vector2 wheel;
    std::vector<Touch> touches;
    std::string text;
    std::vector<InputEvent> events;
    Vector2 stick;  // controller left stick, up/right positive
    AxisState horizontal, vertical;
    std::set<std::string, std::less<>> warnedAxes;
};

// Built on first use. Access takes no lock, so callers on several threads would need their own.
State& S() {
    static State state;
    return state;
}

int Index(KeyCode key) {
    return static_cast<int>(key);
}
// Excludes None and Count, which keeps Index within the bitsets, whose operator[] does no range
// check.
bool ValidKey(KeyCode key) {
    return key > KeyCode::None && key < KeyCode::Count;
}
bool ValidButton(int button) {
    return button >= 0 && button < kMouseButtons;
}

// Flips y between the downward interface axis and the upward screen axis: at a height of 600, y 50
// becomes 550.
Vector2 ToScreenPoint(const Vector2& interfacePoint) {
    return {interfacePoint.x, static_cast<float>(Screen::height) - interfacePoint.y};
}

// Two keys for the same direction count once, and opposite directions cancel to 0.
float KeyAxis(KeyCode positive, KeyCode positiveAlt, KeyCode negative, KeyCode negativeAlt) {
    const State& s = S();
    float v = 0;
    if (s.held[Index(positive)] || s.held[Index(positiveAlt)]) v += 1;
    if (s.held[Index(negative)] || s.held[Index(negativeAlt)]) v -= 1;
    return v;
}

// Values past the dead zone pass through without rescaling, so the output jumps from 0 to the dead
// zone's edge.
float StickAxis(float v) {
    return std::fabs(v) < Input::kStickDeadZone ? 0.0f : std::clamp(v, -1.0f, 1.0f);
}

float RawHorizontal() {
    const float keys = KeyAxis(KeyCode::RightArrow, KeyCode::D, KeyCode::LeftArrow, KeyCode::A);
    // Keys win over the stick, but opposite keys held together sum to 0 and let the stick through.
    return keys != 0 ? keys : StickAxis(S().stick.x);
}
float RawVertical() {
    const float keys = KeyAxis(KeyCode::UpArrow, KeyCode::W, KeyCode::DownArrow, KeyCode::S);
    return keys != 0 ? keys : StickAxis(S().stick.y);
}

void Smooth(AxisState& axis, float target, float dt) {
    // A reversal starts from 0 instead of first unwinding the old direction: at 0.8 with target
    // -1, the value drops to 0 and then takes its step. A target of 0 is no reversal, so a
    // released axis glides back.
    if (target != 0 && axis.value != 0 && (target > 0) != (axis.value > 0)) axis.value = 0;
    const float step = Input::kAxisSensitivity * dt;
    // Landing exactly on the target prevents overshoot and jitter: with a step of 0.05, 0.97 goes
    // to 1, not 1.02.
    if (std::fabs(target - axis.value) <= step)
        axis.value = target;
    else
        axis.value += target > axis.value ? step : -step;
}

// The pointer aims into the vector, so adding or erasing touches invalidates it.
Touch* FindTouch(int fingerId) {
    for (Touch& t : S().touches)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

void MoveTouch(Touch& touch, const Vector2& interfacePoint) {
    const Vector2 p = ToScreenPoint(interfacePoint);
    // Adds up, because several moves can arrive in one frame: steps of 3 and 4 report 7.
    // BeginFrame zeroes it.
    touch.deltaPosition += p - touch.position;
    touch.position = p;
}

void ApplyTouch(const InputEvent& e) {
    State& s = S();
    Touch* touch = FindTouch(e.index);
    switch (e.type) {
        case InputEvent::Type::TouchDown:
            if (!touch) {
                s.touches.push_back(Touch{e.index, ToScreenPoint(e.position), {}, TouchPhase::Began});
            } else {  // a finger id reused before its up arrived: start over
                *touch = Touch{e.index, ToScreenPoint(e.position), {}, TouchPhase::Began};
            }
            break;
        case InputEvent::Type::TouchMove:
            if (!touch) return;
            MoveTouch(*touch, e.position);
            // Only Stationary changes, so a touch that lands and moves in one frame still reports
            // Began.
            if (touch->phase == TouchPhase::Stationary) touch->phase = TouchPhase::Moved;
            break;
        case InputEvent::Type::TouchUp:
        case InputEvent::Type::TouchCancel:
            if (!touch) return;
            MoveTouch(*touch, e.position);
            // The touch stays listed so that this frame's readers see its final phase; the next
            // BeginFrame removes it.
            touch->phase = e.type == InputEvent::Type::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled;
            break;
        default:
            break;
    }
}

// Puts Enter and Backspace into the typed text as control characters, in order with the Text
// events around them.
void FeedText(KeyCode key) {
    if (key == KeyCode::Return || key == KeyCode::KeypadEnter) S().text += '\n';
    if (key == KeyCode::Backspace) S().text += '\b';
}

}  // namespace

bool Input::GetKey(KeyCode key) {
    return ValidKey(key) && S().held[Index(key)];
}
bool Input::GetKeyDown(KeyCode key) {
    return ValidKey(key) && S().down[Index(key)];
}
bool Input::GetKeyUp(KeyCode key) {
    return ValidKey(key) && S().up[Index(key)];
}
bool Input::GetMouseButton(int button) {
    return ValidButton(button) && S().mouseHeld[button];
}
bool Input::GetMouseButtonDown(int button) {
    return ValidButton(button) && S().mouseDown[button];
}
bool Input::GetMouseButtonUp(int button) {
    return ValidButton(button) && S().mouseUp[button];
}

Vector3 Input::mousePosition() {
    return Vector3(ToScreenPoint(S().pointer));
}
Vector2 Input::interfaceMousePosition() {
    return S().pointer;
}
Vector2 Input::mouseScrollDelta() {
    return S().wheel;
}

float Input::GetAxisRaw(std::string_view axisName) {
    const State& s = S();
    // Measures travel since BeginFrame, so the result covers the moves applied so far in this
    // frame.
    if (axisName == "Mouse X") return (s.pointer.x - s.framePointer.x) * kMouseAxisScale;
    // Screen points grow upward, interface coordinates downward.
    if (axisName == "Mouse Y") return (s.framePointer.y - s.pointer.y) * kMouseAxisScale;
    if (axisName == "Horizontal") return RawHorizontal();
    if (axisName == "Vertical") return RawVertical();
    // emplace reports true only for a name not yet in the set, so polling an unknown axis logs
    // once rather than on each call.
    if (S().warnedAxes.emplace(axisName).second)
        Log::Warning("Input: unknown axis \"" + std::string(axisName) + "\" reads as 0");
    return 0;
}

float Input::GetAxis(std::string_view axisName) {
    if (axisName == "Horizontal") return S().horizontal.value;
    if (axisName == "Vertical") return S().vertical.value;
    return GetAxisRaw(axisName);
}

int Input::touchCount() {
    return static_cast<int>(S().touches.size());
}
Touch Input::GetTouch(int index) {
    // An index out of range yields a default Touch instead of reading past the vector.
    if (index < 0 || index >= touchCount()) return {};
    return S().touches[index];
}

// The reference is to live state: Apply appends to it and BeginFrame empties it, so copy the text
// to keep it longer.
const std::string& Input::inputString() {
    return S().text;
}

bool Input::anyKey() {
    const State& s = S();
    return s.held.any() || std::any_of(s.mouseHeld.begin(), s.mouseHeld.end(), [](bool b) { return b; });
}
bool Input::anyKeyDown() {
    const State& s = S();
    return s.down.any() || std::any_of(s.mouseDown.begin(), s.mouseDown.end(), [](bool b) { return b; });
}

const std::vector<InputEvent>& Input::frameEvents() {
    return S().events;
}

void Input::BeginFrame() {
    State& s = S();
    s.down.reset();
    s.up.reset();
    s.mouseDown.fill(false);
    s.mouseUp.fill(false);
    // Must precede the frame's events, or the mouse axes would miss the movement already applied.
    s.framePointer = s.pointer;
    s.wheel = {};
    s.text.clear();
    s.events.clear();
    std::erase_if(s.touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
}

void Input::Apply(const InputEvent& e) {
    State& s = S();
    // Recorded before validation, so frameEvents also lists events that the switch below ignores.
    s.events.push_back(e);
    switch (e.type) {
        case InputEvent::Type::KeyDown:
            if (!ValidKey(e.key)) return;
            if (!s.held[Index(e.key)])
                s.down[Index(e.key)] = true;  // a second down without an up is a repeat
            s.held[Index(e.key)] = true;
            FeedText(e.key);
            break;
        case InputEvent::Type::KeyRepeat:
            // Needs no ValidKey test, since FeedText only compares the key and never indexes with
            // it.
            FeedText(e.key);
            break;
        case InputEvent::Type::KeyUp:
            // A release without a recorded press is dropped, so GetKeyUp reports only keys that
            // were held.
            if (!ValidKey(e.key) || !s.held[Index(e.key)]) return;
            s.held[Index(e.key)] = false;
            s.up[Index(e.key)] = true;
            break;
        case InputEvent::Type::MouseMove:
            s.pointer = e.position;
            break;
        case InputEvent::Type::MouseDown:
            if (!ValidButton(e.index)) return;
            // Takes the click's own position, so the pointer is right even when no move event came
            // first.
            s.pointer = e.position;
            if (!s.mouseHeld[e.index]) s.mouseDown[e.index] = true;
            s.mouseHeld[e.index] = true;
            break;
        case InputEvent::Type::MouseUp:
            if (!ValidButton(e.index)) return;
            s.pointer = e.position;
            if (s.mouseHeld[e.index]) s.mouseUp[e.index] = true;
            s.mouseHeld[e.index] = false;
            break;
        case InputEvent::Type::MouseWheel:
            // Adds up, as one frame can bring several wheel events.
            s.wheel.y += e.value;
            break;
        case InputEvent::Type::Text:
            s.text += e.text;
            break;
        case InputEvent::Type::TouchDown:
        case InputEvent::Type::TouchMove:
        case InputEvent::Type::TouchUp:
        case InputEvent::Type::TouchCancel:
            ApplyTouch(e);
            break;
        case InputEvent::Type::ControllerAxis:
            // The stick keeps its last value until another axis event arrives; BeginFrame leaves
            // it alone.
            if (e.index == InputEvent::kLeftStickX) s.stick.x = e.value;
            if (e.index == InputEvent::kLeftStickY) s.stick.y = e.value;
            break;
    }
}

// Belongs after the frame's Apply calls, so that the targets include their keys and stick values.
// `dt` scales the step, which keeps the ramp independent of the frame rate.
void Input::EndFrame(float dt) {
    State& s = S();
    Smooth(s.horizontal, RawHorizontal(), dt);
    Smooth(s.vertical, RawVertical(), dt);
}

void Input::Reset() {
    // Held keys vanish without an up edge, and axis names already warned about will warn again.
    S() = State{};
}

}  // namespace eng
