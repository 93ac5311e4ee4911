// The immediate-mode pass state: pointer from Input, event type, groups and control bookkeeping.
#include "engine/ui/GUIPass.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Font.h"
#include "engine/ui/GUI.h"
#include "engine/ui/GUISkin.h"
#include "engine/ui/InterfaceControls.h"
#include "engine/ui/Utf8.h"

namespace eng {
namespace {

// The frame's most recent pointer or key event decides the pass's event type.
void ReadEvent(Event& e) {
    // Each event overwrites the type but leaves the other fields alone: a KeyDown followed by a
    // MouseUp ends as MouseUp with keyCode still set. Starting blank keeps an earlier frame's
    // values out.
    e = Event{};
    for (const InputEvent& in : Input::frameEvents()) {
        switch (in.type) {
            case InputEvent::Type::MouseDown:
            case InputEvent::Type::TouchDown:
                e.type = EventType::MouseDown;
                e.button = in.type == InputEvent::Type::MouseDown ? in.index : 0;
                break;
            case InputEvent::Type::MouseUp:
            case InputEvent::Type::TouchUp:
                e.type = EventType::MouseUp;
                e.button = in.type == InputEvent::Type::MouseUp ? in.index : 0;
                break;
            case InputEvent::Type::MouseMove:
                // A move with no button held leaves the type as it is, so plain hovering does not
                // hide a press or key from the same frame.
                if (Input::GetMouseButton(0) || Input::GetMouseButton(1) || Input::GetMouseButton(2))
                    e.type = EventType::MouseDrag;
                break;
            case InputEvent::Type::TouchMove:
                e.type = EventType::MouseDrag;
                break;
            case InputEvent::Type::KeyDown:
                e.type = EventType::KeyDown;
                e.keyCode = in.key;
                break;
            default:
                break;
        }
    }
    // The character is filled in whatever the type turned out to be, and only the first typed one
    // is kept.
    const std::string& typed = Input::inputString();
    if (!typed.empty()) {
        std::size_t i = 0;
        e.character = utf8::Next(typed, i);
    }
}

// Exact bytes are enough for a cache check: 0 and -0 count as different, which merely costs
// LocalPointer one more inverse.
bool SameMatrix(const Matrix4x4& a, const Matrix4x4& b) {
    return std::memcmp(a.m, b.m, sizeof a.m) == 0;
}

}  // namespace

GUIPass& GUIPass::Raw() {
    static GUIPass pass;
    return pass;
}

GUIPass& GUIPass::Get() {
    GUIPass& p = Raw();
    // A pass left open by a call after the last EndPass belongs to an earlier frame's input.
    if (!p.open || p.frame != Time::frameCount) p.Begin();
    return p;
}

// Clears what belongs to one frame. hotControl, keyboardControl and pendingFocus are kept on
// purpose, since a drag, focus or a waiting focus request has to outlive the pass.
void GUIPass::Begin() {
    open = true;
    frame = Time::frameCount;
    // Ids are handed out in drawing order, so a kept hotControl or keyboardControl fits the same
    // control only if that order is the same in the next pass.
    nextId = 0;
    // Touches act as the primary button when the mouse is not pressed (scripted phone runs).
    const bool mouse = Input::GetMouseButton(0) || Input::GetMouseButtonUp(0) || Input::touchCount() == 0;
    // The release frame still counts as mouse, or a touch present at that moment would hide
    // pointerUp. With no touches this branch is also taken, so GetTouch(0) needs at least one.
    if (mouse) {
        pointer = Input::interfaceMousePosition();
        pointerHeld = Input::GetMouseButton(0);
        pointerDown = Input::GetMouseButtonDown(0);
        pointerUp = Input::GetMouseButtonUp(0);
    } else {
        const Touch t = Input::GetTouch(0);
        // Touch y is flipped to run down from the top: on a screen 720 high, 700 becomes 20.
        pointer = {t.position.x, static_cast<float>(Screen::height) - t.position.y};
        pointerHeld = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
        pointerDown = t.phase == TouchPhase::Began;
        pointerUp = !pointerHeld;
    }
    pointerDownClaimed = false;
    textConsumed = false;
    // Hover, ToPass, LocalPointer and Painter read groups.back() unchecked, so the screen group
    // must be there before any of them runs.
    groups.assign(1, GUIGroup{});
    names.clear();
    InterfaceControls::BeginPass();
    quads.Clear();
    painter.SetSolidFont(Font::Get(GUIStyle().fontSize, false));  // the size most controls use
    ReadEvent(event);
}

void GUIPass::Reset() {
    // A closed pass makes the next Get() call Begin, which refills the groups emptied here.
    open = false;
    nextId = hotControl = keyboardControl = 0;
    pointer = {};
    pointerHeld = pointerDown = pointerUp = pointerDownClaimed = textConsumed = false;
    groups.clear();
    names.clear();
    lastNames.clear();
    nextControlName.clear();
    pendingFocus.clear();
    pendingFocusPasses = 0;
    event = Event{};
    quads.Clear();
}

// Undoes the matrix first, then the group offset. With a matrix that scales by 2, a pointer at
// (200, 100) and an offset of (30, 10), the result is (100, 50) - (30, 10) = (70, 40).
Vector2 GUIPass::LocalPointer() {
    if (!SameMatrix(inverseOf_, GUI::matrix)) {
        inverseOf_ = GUI::matrix;
        inverse_ = GUI::matrix.inverse();
    }
    const Vector3 p = inverse_.MultiplyPoint3x4(Vector3(pointer.x, pointer.y, 0));
    return Vector2(p.x, p.y) - groups.back().offset;
}

bool GUIPass::Hover(const Rect& r) {
    const Vector2 local = LocalPointer();
    if (!r.Contains(local)) return false;
    const Rect& clip = groups.back().clip;
    // A negative width means no clip. The clip is in pass coordinates, unlike `r`, so the offset
    // is added back before the test.
    return clip.width < 0 || clip.Contains(local + groups.back().offset);
}

Rect GUIPass::ToPass(const Rect& r) const {
    const Vector2& o = groups.back().offset;
    return {r.x + o.x, r.y + o.y, r.width, r.height};
}

// Call this again after changing GUI::matrix, GUI::depth or the group: the painter keeps the
// values it was last given.
InterfacePainter& GUIPass::Painter() {
    painter.SetMatrix(GUI::matrix);
    painter.SetClip(groups.back().clip);
    painter.SetDepth(GUI::depth);
    return painter;
}

const GUISkin& GUIPass::Skin() const {
    return GUI::skin ? *GUI::skin : *GUISkin::Default();
}

Color GUIPass::Tint() const {
    Color c = GUI::color;
    if (!GUI::enabled) c.a *= 0.5f;
    return c;
}

void GUIPass::ShowNamed(std::string name, const Rect& r) {
    Rect shown = ToPass(r);
    const Rect& clip = groups.back().clip;
    if (clip.width >= 0)
        shown = Rect::MinMaxRect(std::max(shown.x, clip.x), std::max(shown.y, clip.y),
                                 std::min(shown.xMax(), clip.xMax()), std::min(shown.yMax(), clip.yMax()));
    // Without overlap the clipped size is zero or negative: a right edge at 50 against a clip
    // starting at 60 gives -10. Such an area is not listed.
    if (shown.width <= 0 || shown.height <= 0) return;
    // Where GUI::matrix puts it on screen: the box around its four corners.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Bit 0 of i picks the right edge and bit 1 the bottom one. All four corners are needed
    // because a rotation can make any of them the outermost; corner 0 seeds the box.
    for (int i = 0; i < 4; ++i) {
        const Vector3 c = GUI::matrix.MultiplyPoint3x4(
            Vector3(i & 1 ? shown.xMax() : shown.x, i & 2 ? shown.yMax() : shown.y, 0));
        x0 = i ? std::min(x0, c.x) : c.x;
        y0 = i ? std::min(y0, c.y) : c.y;
        x1 = i ? std::max(x1, c.x) : c.x;
        y1 = i ? std::max(y1, c.y) : c.y;
    }
    // Copied before the call, which moves `name` away.
    std::string path = name;
    InterfaceControls::Add(std::move(name), std::move(path), Rect::MinMaxRect(x0, y0, x1, y1));
}

int GUIPass::NewControl(const Rect* r) {
    // Counting starts at 1, so an id never equals the 0 that Reset stores in hotControl and
    // keyboardControl.
    const int id = ++nextId;
    if (!nextControlName.empty()) {
        if (nextControlName == pendingFocus) {
            keyboardControl = id;
            pendingFocus.clear();
        }
        if (r) ShowNamed(nextControlName, *r);
        names[id] = std::move(nextControlName);
        // The name serves one control only. A moved-from string may still hold text, so it is
        // cleared explicitly.
        nextControlName.clear();
    }
    return id;
}

}  // namespace eng
