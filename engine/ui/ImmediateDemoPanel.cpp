// The immediate-mode demo panel.
#include "engine/ui/ImmediateDemoPanel.h"

#include <string>

#include "engine/core/Time.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/GUI.h"
#include "engine/ui/GUIUtility.h"

namespace eng {
namespace {

// A small cream and leaf-green wing-like pattern, made here so the demo needs no asset.
std::shared_ptr<Texture2D> MakePicture() {
    constexpr int kSize = 32;
    auto tex = std::make_shared<Texture2D>(kSize, kSize, false);
    tex->name = "Demo picture";
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Two sets of diagonals, one per direction, 8 pixels apart. Adding kSize keeps the
            // second sum positive and, being a multiple of 8, does not shift the pattern.
            const bool vein = (x + y) % 8 == 0 || (x - y + kSize) % 8 == 0;
            tex->pixels32()[static_cast<std::size_t>(y) * kSize + x] =
                vein ? Color32(60, 110, 45, 255) : Color32(245, 235, 208, 255);
        }
    tex->Apply(false);
    return tex;
}

}  // namespace

void ImmediateDemoPanel::Awake() {
    // Built once here and reused by each OnGUI, which draws it three times.
    picture_ = MakePicture();
}

void ImmediateDemoPanel::Update() {
    // Derived from the total time, not summed per frame, so the speed does not depend on the frame
    // rate: 2 seconds give 90 degrees, a full turn takes 8.
    angle = static_cast<float>(Time::time * 45.0);
}

// Controls keep no values of their own here: each call gets the current value and its result is
// stored back in the member for the next pass.
void ImmediateDemoPanel::OnGUI() {
    // From here on coordinates are relative to the area's corner, so the panel can be moved by
    // changing `area` alone.
    GUI::BeginGroup(area);
    const float w = area.width;
    GUI::Box(Rect(0, 0, w, area.height), "Immediate mode");
    GUI::Label(Rect(10, 24, w - 20, 20), "A label, a button and a repeat button:");
    if (GUI::Button(Rect(10, 48, 110, 28), "Button")) ++presses;
    if (GUI::RepeatButton(Rect(130, 48, 110, 28), "Repeat")) ++presses;
    GUI::Label(Rect(250, 52, w - 260, 20), std::to_string(presses));

    sliderValue = GUI::HorizontalSlider(Rect(10, 88, w - 20, 14), sliderValue, 0, 1);
    // Must come right before the text field, since the name goes to the next control.
    GUI::SetNextControlName("DemoField");
    fieldText = GUI::TextField(Rect(10, 110, w - 20, 24), fieldText, 24);
    areaText = GUI::TextArea(Rect(10, 140, w - 20, 54), areaText, 200);

    // Twelve rows of 20 make 240 pixels in a window 120 high, so half of them show at once. The
    // view is 20 narrower than the window, which leaves room for the vertical bar.
    const Rect view(0, 0, w - 40, 20 * 12);
    scroll = GUI::BeginScrollView(Rect(10, 202, w - 20, 120), scroll, view, false, true);
    for (int i = 0; i < 12; ++i)
        GUI::Label(Rect(4, 20.0f * i, view.width - 8, 20), "Row " + std::to_string(i + 1));
    GUI::EndScrollView();

    GUI::BeginGroup(Rect(10, 330, w - 20, 180));
    GUI::Box(Rect(0, 0, w - 20, 180), "Group");
    GUI::DrawTexture(Rect(10, 30, 64, 64), picture_, ScaleMode::ScaleToFit);
    // GUI::color stays in force until it is set again, hence the reset after the next draw. A
    // slider at 0.4 gives an alpha of 0.7.
    GUI::color = Color(1, 0.6f, 0.2f, 0.5f + 0.5f * sliderValue);  // the slider sets the tint's alpha
    GUI::DrawTexture(Rect(90, 30, 120, 64), picture_, ScaleMode::ScaleAndCrop);
    GUI::color = Color(1, 1, 1, 1);
    // (270, 62) is the centre of the 60×60 rectangle at (240, 32), so the picture spins in place.
    // The call has to sit inside the group, whose coordinates the pivot uses.
    GUIUtility::RotateAroundPivot(angle, Vector2(270, 62));
    GUI::DrawTexture(Rect(240, 32, 60, 60), picture_);
    // Rotations accumulate in GUI::matrix, so it is reset before anything else is drawn.
    GUI::matrix = Matrix4x4::identity();
    GUI::EndGroup();

    GUI::EndGroup();
}

}  // namespace eng
