// GUI: the immediate-mode interface. Components call it from OnGUI; every call draws its control
// into this frame's interface pass and reports what the pointer and keyboard do to it. Rectangles are
// interface coordinates (pixels, origin top-left, y down) inside the current group, before GUI::matrix.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace eng {

class DrawList2D;
class GUISkin;
class GUIStyle;
class Texture2D;

enum class ScaleMode { StretchToFill, ScaleAndCrop, ScaleToFit };
enum class ScrollBarMode { WhenNeeded, Always, Never };

class GUI {
  public:
    // Pass state: set freely during OnGUI; each frame's pass starts from white, identity, the
    // default skin, depth 0 and enabled.
    static Color color;                    // multiplies every colour drawn
    static Matrix4x4 matrix;               // interface transform (only x, y are used)
    static std::shared_ptr<GUISkin> skin;  // nullptr: the default skin
    static int depth;                      // across components: lower depths are drawn on top
    static bool enabled;                   // false: controls draw faded and ignore input
    static bool changed;                   // a control's value changed in this pass

    static void Label(const Rect& r, std::string_view text);
    static void Label(const Rect& r, const std::shared_ptr<Texture2D>& image);
    static void Label(const Rect& r, std::string_view text, const GUIStyle& style);
    static void Label(const Rect& r, std::string_view text, std::string_view styleName);
    static void Box(const Rect& r, std::string_view text);
    static void Box(const Rect& r, std::string_view text, const GUIStyle& style);

    // True in every pass while the pointer is held over the button (not once per click).
    static bool Button(const Rect& r, std::string_view text);
    static bool Button(const Rect& r, const std::shared_ptr<Texture2D>& image);
    static bool Button(const Rect& r, std::string_view text, const GUIStyle& style);
    static bool Button(const Rect& r, std::string_view text, std::string_view styleName);
    static bool Button(const Rect& r, const std::shared_ptr<Texture2D>& image, const GUIStyle& style);
    // Same reporting as Button; kept as its own name for code that means "while held".
    static bool RepeatButton(const Rect& r, std::string_view text);
    static bool RepeatButton(const Rect& r, const std::shared_ptr<Texture2D>& image);
    static bool RepeatButton(const Rect& r, std::string_view text, const GUIStyle& style);
    static bool RepeatButton(const Rect& r, std::string_view text, std::string_view styleName);

    // A press on the slider grabs it; while held the value follows the pointer, even outside.
    static float HorizontalSlider(const Rect& r, float value, float leftValue, float rightValue);
    static float HorizontalSlider(const Rect& r, float value, float leftValue, float rightValue,
                                  const GUIStyle& slider, const GUIStyle& thumb);

    // Clicking focuses the field; only the focused field takes typed text (Input::inputString):
    // characters are appended, "\b" deletes the last one, "\n" is a line break in a TextArea and is
    // ignored by a TextField. maxLength < 0: no limit (in characters).
    static std::string TextField(const Rect& r, const std::string& text, int maxLength = -1);
    static std::string TextField(const Rect& r, const std::string& text, int maxLength,
                                 const GUIStyle& style);
    static std::string TextArea(const Rect& r, const std::string& text, int maxLength = -1);
    static std::string TextArea(const Rect& r, const std::string& text, int maxLength, const GUIStyle& style);

    // Names the next control, for FocusControl and GetNameOfFocusedControl; a named control is
    // listed with its rectangle in InterfaceControls.
    static void SetNextControlName(std::string name);
    // Lists a hand-drawn control (a texture that acts as a button) under `name` in InterfaceControls;
    // it takes no control id.
    static void NameArea(std::string name, const Rect& r);
    // Gives the named control keyboard focus (now if it was drawn in this pass, else when it is).
    static void FocusControl(std::string_view name);
    static std::string GetNameOfFocusedControl();

    // A clipped view of `viewRect`-sized content at `position`, scrolled by the returned offset (the
    // given one clamped, moved by the bars and the wheel). Controls until EndScrollView are placed in
    // content coordinates. A scroll bar is shown when the mode says so (WhenNeeded: content larger).
    static Vector2 BeginScrollView(const Rect& position, const Vector2& scrollPosition, const Rect& viewRect,
                                   bool alwaysShowHorizontal = false, bool alwaysShowVertical = false);
    static Vector2 BeginScrollView(const Rect& position, const Vector2& scrollPosition, const Rect& viewRect,
                                   ScrollBarMode horizontal, ScrollBarMode vertical);
    static void EndScrollView();

    // Controls until EndGroup are placed relative to the group's corner and clipped to it.
    static void BeginGroup(const Rect& r);
    static void EndGroup();

    // Interface draws are always alpha blended, so `alphaBlend` = false only documents intent.
    // imageAspect 0: the texture's own width / height.
    static void DrawTexture(const Rect& r, const std::shared_ptr<Texture2D>& image,
                            ScaleMode scaleMode = ScaleMode::StretchToFill, bool alphaBlend = true,
                            float imageAspect = 0);
    static void DrawTextureWithTexCoords(const Rect& r, const std::shared_ptr<Texture2D>& image,
                                         const Rect& uv);

    // --- the pass (InterfaceSystem, tests, benchmarks) ---
    // Starts a pass from this frame's Input; the first control of a frame does it when needed.
    static void BeginPass();
    // Ends the pass: its quads go to `out` (by depth), pass state is reset for the next frame.
    static void EndPass(DrawList2D& out);
    static bool passOpen();
    // Forgets focus, drag and names as well (tests).
    static void Reset();
};

}  // namespace eng
