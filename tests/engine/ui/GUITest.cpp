// The immediate-mode controls against real input state: held buttons, slider drags, focus and
// typing, scroll views, groups, tint, matrix, depth and the pass event.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <tuple>

#include "engine/render/Texture2D.h"
#include "engine/ui/Event.h"
#include "engine/ui/Font.h"
#include "engine/ui/GUI.h"
#include "engine/ui/GUISkin.h"
#include "engine/ui/GUIUtility.h"
#include "tests/engine/ui/UiFixture.h"

namespace eng {
namespace {

using test::Quads;
using test::QuadsOfColor;

// Runs GUI calls in single interface passes and checks what the controls return or which quads
// they draw. Where input matters, Pointer or Type first stages a frame, then Pass calls the lambda
// and hands back the finished draw list. Input and interface state are global and carry over from
// one pass to the next, so the steps within a test depend on their order: a press, drag or release
// exists only relative to the frame before. The fixture resets that state around each test. Values
// such as slider positions, texts and scroll offsets belong to the test and are fed back into the
// next pass.
class GUITest : public test::UiTest {};

TEST_F(GUITest, ButtonAndRepeatButtonAreTrueInEveryPassWhileHeldOverThem) {
    using Control = bool (*)(const Rect&, std::string_view);
    // Lambdas without captures convert to a plain function pointer, which lets both controls run
    // through the same steps.
    const Control controls[] = {[](const Rect& r, std::string_view t) { return GUI::Button(r, t); },
                                [](const Rect& r, std::string_view t) { return GUI::RepeatButton(r, t); }};
    struct Step {
        float x;
        bool held, expected;
    };
    // The control spans x 10 to 110 and y 10 to 40, and the pointer stays at y 20, so x 300 is the
    // one position outside it.
    const Step steps[] = {
        {50, false, false},                      // hovering only
        {50, true, true},                        // press
        {50, true, true},                        // still held: true again
        {55, true, true},   {300, true, false},  // dragged off while held
        {60, true, true},                        // back over it, still held
        {60, false, false},                      // released
    };
    for (Control control : controls) {
        // The second control must start from fresh input and interface state, so that nothing it
        // reports is left over from the first.
        ResetAll();
        for (const Step& s : steps) {
            Pointer(s.x, 20, s.held);
            bool pressed = false;
            Pass([&] { pressed = control(Rect(10, 10, 100, 30), "OK"); });
            EXPECT_EQ(pressed, s.expected) << "x " << s.x << " held " << s.held;
        }
    }
}

TEST_F(GUITest, DisabledButtonIgnoresThePointerAndDrawsFaded) {
    Pointer(50, 20, true);
    // Starts as true so that the false checked below has to come from the button itself.
    bool pressed = true;
    const DrawList2D list = Pass([&] {
        GUI::enabled = false;
        pressed = GUI::Button(Rect(10, 10, 100, 30), "");
    });
    EXPECT_FALSE(pressed);
    const Color bg = GUISkin::Default()->GetStyle("button").normal.backgroundColor;
    // The match is on the normal background with only its alpha halved, although the pointer is
    // held over the button: a disabled button must not switch to a hover or pressed look.
    EXPECT_EQ(QuadsOfColor(list, Color(bg.r, bg.g, bg.b, bg.a * 0.5f)).size(), 1u);
}

// The value follows (x - 106) / 200 * 10, the pointer standing for the thumb's centre: x 206 gives
// 5. At the starting value 2 the centre is at x 146, so the press at 106 lands on the bare track
// and still brings the thumb to the pointer.
TEST_F(GUITest, SliderFollowsADragThatStartedOnIt) {
    // Thumb 12 wide on a 212-wide track: 200 pixels of travel from x = 106 to x = 306.
    const Rect track(100, 0, 212, 20);
    float value = 2;
    auto pass = [&](float x, bool held) {
        Pointer(x, 10, held);
        Pass([&] { value = GUI::HorizontalSlider(track, value, 0, 10); });
    };
    pass(50, true);  // pressed outside, then dragged over: not grabbed
    pass(206, true);
    EXPECT_FLOAT_EQ(value, 2);
    // The button has to go up first; without this frame the next one would continue the old press
    // instead of starting a new one on the track.
    pass(206, false);
    pass(106, true);  // grab
    EXPECT_FLOAT_EQ(value, 0);
    pass(206, true);
    EXPECT_FLOAT_EQ(value, 5);
    pass(900, true);  // beyond the end (and off the control) still follows, clamped
    EXPECT_FLOAT_EQ(value, 10);
    pass(900, false);
    // x 156 would give 2.5 if the slider were still grabbed, so an unchanged 10 shows that the
    // release ended the drag.
    pass(156, false);  // released: moving no longer changes it
    EXPECT_FLOAT_EQ(value, 10);
}

TEST_F(GUITest, TextFieldTakesTypedTextOnlyWhileFocused) {
    std::string a = "", b = "";
    auto fields = [&](int maxLength = -1) {
        return Pass([&] {
            // A name applies to the control that follows it, so both names are given again in
            // every pass.
            GUI::SetNextControlName("A");
            a = GUI::TextField(Rect(0, 0, 200, 20), a, maxLength);
            GUI::SetNextControlName("B");
            b = GUI::TextField(Rect(0, 30, 200, 20), b, maxLength);
        });
    };
    // Text typed while nothing has focus is dropped, not queued: it must not turn up in A after
    // the click below.
    Type("lost");
    fields();
    EXPECT_EQ(a, "");
    EXPECT_EQ(b, "");

    Pointer(10, 10, true);  // click A
    fields();
    Pointer(10, 10, false);
    fields();
    EXPECT_EQ(GUI::GetNameOfFocusedControl(), "A");
    // The accented letter takes two bytes in UTF-8, which makes the backspaces below a test of
    // characters against bytes.
    Type("h\xC3\xA9!");
    fields();
    EXPECT_EQ(a, "h\xC3\xA9!");
    EXPECT_EQ(b, "");
    // The two backspaces remove the exclamation mark and then both bytes of the accented letter,
    // leaving "h"; "ey" and "z" follow.
    Type("\b\bey\nz");  // backspace removes whole characters; a one-line field drops the line break
    fields();
    EXPECT_EQ(a, "heyz");
    // "heyz" already has four characters, so a limit of five leaves room for the "a" alone.
    Type("abc");
    fields(5);  // limited to five characters
    EXPECT_EQ(a, "heyza");

    Pointer(500, 500, true);  // a press elsewhere drops the focus
    fields();
    Type("x");
    fields();
    EXPECT_EQ(a, "heyza");
    EXPECT_EQ(GUI::GetNameOfFocusedControl(), "");

    // No field runs in this pass, so the request has to outlive it. B then takes the focus in the
    // next pass that draws it, early enough to receive the "b" typed for that same pass.
    Pass([] { GUI::FocusControl("B"); });  // named before B exists in this pass
    Type("b");
    fields();
    EXPECT_EQ(b, "b");
    EXPECT_EQ(GUI::GetNameOfFocusedControl(), "B");
}

TEST_F(GUITest, TextAreaKeepsLineBreaks) {
    std::string text = "";
    auto pass = [&] {
        Pass([&] {
            GUI::SetNextControlName("MyTextField");
            text = GUI::TextArea(Rect(0, 0, 200, 60), text);
            GUI::FocusControl("MyTextField");
        });
    };
    // FocusControl runs after the text area within the pass, so this first pass only establishes
    // the focus; typing is expected to arrive from the next one on.
    pass();
    Type("hi\n");
    pass();
    EXPECT_EQ(text, "hi\n");
}

// A skin whose scroll bar tracks have colours no other style uses, to see which bars are drawn.
std::shared_ptr<GUISkin> MarkedSkin(const Color& h, const Color& v) {
    // The colours are changed on a copy because other tests draw with the default skin.
    auto skin = std::make_shared<GUISkin>(*GUISkin::Default());
    // Both style names must exist in the default skin, since the results are dereferenced
    // directly.
    skin->FindStyle("horizontalscrollbar")->normal.backgroundColor = h;
    skin->FindStyle("verticalscrollbar")->normal.backgroundColor = v;
    return skin;
}

TEST_F(GUITest, ScrollViewBarsFollowTheirModes) {
    const Color h(0.1f, 0.2f, 0.3f, 1), v(0.3f, 0.2f, 0.1f, 1);
    struct Case {
        ScrollBarMode hMode, vMode;
        Vector2 content;
        bool hShown, vShown;
    };
    // The view is 100 by 100. Content 300 high needs the vertical bar, which leaves 86 pixels of
    // width: 80 still fits there, 95 does not. The last two cases show that Always and Never
    // override what the content needs.
    const Case cases[] = {
        {ScrollBarMode::WhenNeeded, ScrollBarMode::WhenNeeded, {80, 300}, false, true},
        {ScrollBarMode::WhenNeeded, ScrollBarMode::WhenNeeded, {50, 50}, false, false},
        // The vertical bar takes 14 pixels, so 95 no longer fits and the horizontal bar appears too.
        {ScrollBarMode::WhenNeeded, ScrollBarMode::WhenNeeded, {95, 300}, true, true},
        {ScrollBarMode::Always, ScrollBarMode::Never, {80, 300}, true, false},
        {ScrollBarMode::Never, ScrollBarMode::Always, {50, 50}, false, true},
    };
    for (const Case& c : cases) {
        const DrawList2D list = Pass([&] {
            GUI::skin = MarkedSkin(h, v);
            GUI::BeginScrollView(Rect(0, 0, 100, 100), {}, Rect(0, 0, c.content.x, c.content.y), c.hMode,
                                 c.vMode);
            GUI::EndScrollView();
        });
        EXPECT_EQ(QuadsOfColor(list, h).size(), c.hShown ? 1u : 0u) << c.content.x << "x" << c.content.y;
        EXPECT_EQ(QuadsOfColor(list, v).size(), c.vShown ? 1u : 0u) << c.content.x << "x" << c.content.y;
    }
}

TEST_F(GUITest, ScrollViewOffsetsAndClipsItsContentAndClampsTheScroll) {
    auto tex = std::make_shared<Texture2D>(4, 4);
    Vector2 scroll(0, 50);
    // Used as the tint, this colour singles out the texture's quad among those of the scroll bar.
    const Color marker(0.5f, 0.25f, 1, 1);
    const DrawList2D list = Pass([&] {
        scroll = GUI::BeginScrollView(Rect(20, 10, 100, 100), scroll, Rect(0, 0, 80, 300), false, true);
        GUI::color = marker;
        GUI::DrawTexture(Rect(5, 60, 10, 10), tex);
        // Back to white before the view closes, so that nothing drawn from here on carries the
        // marker colour.
        GUI::color = Color(1, 1, 1, 1);
        GUI::EndScrollView();
    });
    EXPECT_EQ(scroll, Vector2(0, 50));
    const auto drawn = QuadsOfColor(list, marker);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].corner[0], Vector2(25, 20));   // (20 + 5, 10 + 60 - 50)
    EXPECT_EQ(drawn[0].clip, Rect(20, 10, 86, 100));  // the view less the 14-pixel bar

    // The furthest scroll is the content height less the view height, 300 - 100 = 200, so 1000 is
    // cut to that.
    Pass([&] { scroll = GUI::BeginScrollView(Rect(20, 10, 100, 100), {0, 1000}, Rect(0, 0, 80, 300)); });
    EXPECT_EQ(scroll, Vector2(0, 200));
    GUI::Reset();

    // Dragging the bar's thumb to the bottom of its track scrolls to the end.
    scroll = {};
    // The bar covers x 106 to 120 and y 10 to 110. The press at y 15 takes the thumb at the top; y
    // 200 is far below the view, so the drag must keep following outside the bar and stop at the
    // end.
    for (auto [y, held] : {std::pair{15.0f, true}, std::pair{200.0f, true}}) {
        Pointer(113, y, held);
        Pass([&] {
            scroll = GUI::BeginScrollView(Rect(20, 10, 100, 100), scroll, Rect(0, 0, 80, 300), false, true);
            GUI::EndScrollView();
        });
    }
    EXPECT_EQ(scroll, Vector2(0, 200));
}

// The outer group covers 50 to 150 on screen. The nested one starts at 50 + 80 = 130 and would
// reach 230, so only the 20 by 20 pixels up to 150 remain of it.
TEST_F(GUITest, GroupOffsetsClipsAndLimitsThePointer) {
    auto tex = std::make_shared<Texture2D>(4, 4);
    bool inside = false, clippedPart = true;
    Pointer(155, 155, true);
    const DrawList2D list = Pass([&] {
        GUI::BeginGroup(Rect(50, 50, 100, 100));
        GUI::DrawTexture(Rect(10, 10, 20, 20), tex);
        GUI::BeginGroup(Rect(80, 80, 100, 100));  // nested: clipped to both
        GUI::DrawTexture(Rect(0, 0, 5, 5), tex);
        GUI::EndGroup();
        inside = GUI::Button(Rect(90, 90, 50, 50), "");  // (155, 155) is in the button but outside the group
        GUI::EndGroup();
        // Kept separately because the second pass below writes to the same flag.
        clippedPart = inside;
    });
    const auto quads = Quads(list);
    ASSERT_GE(quads.size(), 2u);
    EXPECT_EQ(quads[0].corner[0], Vector2(60, 60));
    EXPECT_EQ(quads[0].clip, Rect(50, 50, 100, 100));
    EXPECT_EQ(quads[1].corner[0], Vector2(130, 130));
    EXPECT_EQ(quads[1].clip, Rect(130, 130, 20, 20));
    EXPECT_FALSE(clippedPart);

    // The button has been held since the first pass, so there is no new press here; the control
    // answers because it is true whenever it is held under the pointer.
    Pointer(145, 145, true);
    Pass([&] {
        GUI::BeginGroup(Rect(50, 50, 100, 100));
        inside = GUI::Button(Rect(0, 0, 100, 100), "");
        GUI::EndGroup();
    });
    EXPECT_TRUE(inside);
}

TEST_F(GUITest, TintAndMatrixReachTheDrawList) {
    auto tex = std::make_shared<Texture2D>(4, 4);
    const DrawList2D tinted = Pass([&] {
        GUI::color = Color(1, 0, 0, 0.5f);
        GUI::DrawTexture(Rect(0, 0, 10, 10), tex);
    });
    ASSERT_EQ(Quads(tinted).size(), 1u);
    EXPECT_EQ(Quads(tinted)[0].color, Color(1, 0, 0, 0.5f));

    // 90 degrees about (100, 100): clockwise on screen, since y points down.
    const DrawList2D rotated = Pass([&] {
        // The turn takes an offset (dx, dy) from the pivot to (-dy, dx). The corner at (20, 10)
        // becomes (-10, 20), which is (90, 120) on screen. Corners keep their order, so the first
        // is still the rectangle's own top-left.
        GUIUtility::RotateAroundPivot(90, Vector2(100, 100));
        GUI::DrawTexture(Rect(100, 100, 20, 10), tex);
    });
    const auto rotatedQuads = Quads(rotated);
    ASSERT_EQ(rotatedQuads.size(), 1u);
    const auto& c = rotatedQuads[0].corner;
    const Vector2 expected[4] = {{100, 100}, {100, 120}, {90, 120}, {90, 100}};
    for (int i = 0; i < 4; ++i) {
        // The sine and cosine of the angle are not exact in floating point, hence a tolerance here
        // instead of equality.
        EXPECT_NEAR(c[i].x, expected[i].x, 1e-4f) << i;
        EXPECT_NEAR(c[i].y, expected[i].y, 1e-4f) << i;
    }
    // The pass after resets tint and transform.
    const DrawList2D next = Pass([&] { GUI::DrawTexture(Rect(0, 0, 10, 10), tex); });
    EXPECT_EQ(Quads(next)[0].color, Color(1, 1, 1, 1));
    EXPECT_EQ(Quads(next)[0].corner[2], Vector2(10, 10));

    // The pointer meets the control where it is drawn, not where it would be unrotated.
    for (auto [x, y, expect] : {std::tuple{95.0f, 110.0f, true}, std::tuple{115.0f, 105.0f, false}}) {
        // The turned button covers x 90 to 100 and y 100 to 120. The first point is inside it; the
        // second lies only in the unturned rectangle, x 100 to 120 and y 100 to 110.
        Pointer(x, y, true);
        bool pressed = false;
        Pass([&] {
            GUIUtility::RotateAroundPivot(90, Vector2(100, 100));
            pressed = GUI::Button(Rect(100, 100, 20, 10), "");
        });
        EXPECT_EQ(pressed, expect) << x << "," << y;
    }
}

// A skin made for 1280 x 720 draws at the screen's scale: laid out in the skin's units (the screen
// is 1280 units wide at 1920 pixels), pressed where it is drawn, its text from the font of the
// scaled size.
TEST_F(GUITest, ScaleToSkinLaysOutInTheSkinsUnits) {
    auto skin = std::make_shared<GUISkin>(*GUISkin::Default());
    skin->referenceResolution = {1280, 720};
    const auto big = Font::Get(21, false);  // the button's 14 pixels at 1.5
    for (auto [w, h, scale] : {std::tuple{1920, 1080, 1.5f}, std::tuple{800, 600, 0.625f}}) {
        Screen::Set(w, h, 96);
        // A button in the bottom-right corner of the skin's screen, pressed at its centre in pixels.
        const Rect r(1280 - 110, 720 - 60, 100, 50);
        Pointer((r.x + 50) * scale, (r.y + 25) * scale, true);
        bool pressed = false;
        Vector2 units;
        const DrawList2D list = Pass([&] {
            GUI::skin = skin;
            units = GUIUtility::ScaleToSkin();
            pressed = GUI::Button(r, "Go");
        });
        EXPECT_FLOAT_EQ(units.x, static_cast<float>(w) / scale);
        EXPECT_TRUE(pressed) << w;
        float right = 0;
        int glyphs = 0;
        for (const test::DrawnQuad& q : Quads(list)) {
            right = std::max(right, q.corner[2].x);
            if (q.texture == big->texture().get()) ++glyphs;
        }
        EXPECT_NEAR(right, (r.xMax()) * scale, 0.01f) << w;
        EXPECT_EQ(glyphs, scale > 1 ? 2 : 0) << "\"Go\" from the 21-pixel font at " << w;
    }
}

// The front quad is issued first on purpose: finding it last in the list shows that depth, not
// call order, decides. Later quads cover earlier ones.
TEST_F(GUITest, LowerDepthDrawsOnTop) {
    auto tex = std::make_shared<Texture2D>(4, 4);
    const Color front(1, 0, 0, 1), back(0, 0, 1, 1);
    const DrawList2D list = Pass([&] {
        GUI::depth = 0;
        GUI::color = front;
        GUI::DrawTexture(Rect(0, 0, 10, 10), tex);
        GUI::depth = 1;
        GUI::color = back;
        GUI::DrawTexture(Rect(0, 0, 10, 10), tex);
    });
    const auto quads = Quads(list);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].color, back);
    EXPECT_EQ(quads[1].color, front);
}

TEST_F(GUITest, DrawTextureScaleModes) {
    auto wide = std::make_shared<Texture2D>(200, 100);
    struct Case {
        ScaleMode mode;
        Rect quad;
        Rect uv;
    };
    // The texture is twice as wide as high and the target is square. Fitting gives 100 by 50,
    // centred with 25 pixels above and below. Cropping fills the height and shows the middle half
    // of the width, u from 0.25 to 0.75.
    const Case cases[] = {
        {ScaleMode::StretchToFill, {0, 0, 100, 100}, {0, 0, 1, 1}},
        {ScaleMode::ScaleToFit, {0, 25, 100, 50}, {0, 0, 1, 1}},
        {ScaleMode::ScaleAndCrop, {0, 0, 100, 100}, {0.25f, 0, 0.5f, 1}},
    };
    for (const Case& c : cases) {
        // The draw list is a temporary, but the quads are copies and their raw texture pointer
        // stays valid because the test holds the texture.
        const auto quads = Quads(Pass([&] { GUI::DrawTexture(Rect(0, 0, 100, 100), wide, c.mode); }));
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_EQ(Rect::MinMaxRect(quads[0].corner[0].x, quads[0].corner[0].y, quads[0].corner[2].x,
                                   quads[0].corner[2].y),
                  c.quad)
            << static_cast<int>(c.mode);
        // Bottom-left and top-right texture coordinates.
        EXPECT_EQ(quads[0].uv[3], Vector2(c.uv.x, c.uv.y)) << static_cast<int>(c.mode);
        EXPECT_EQ(quads[0].uv[1], Vector2(c.uv.xMax(), c.uv.yMax())) << static_cast<int>(c.mode);
    }
}

TEST_F(GUITest, EventTypeIsTheFramesLatestPointerOrKeyEvent) {
    struct Step {
        float x;
        bool held;
        EventType type;
    };
    // The order matters, since each type comes from the change against the frame before: moving
    // with the button up reports Repaint, while moving with it held reports MouseDrag.
    const Step steps[] = {{10, false, EventType::Repaint},
                          {10, true, EventType::MouseDown},
                          {30, true, EventType::MouseDrag},
                          {30, false, EventType::MouseUp}};
    for (const Step& s : steps) {
        Pointer(s.x, 40, s.held);
        EventType type{};
        Vector2 local;
        Pass([&] {
            type = Event::current().type;
            GUI::BeginGroup(Rect(5, 10, 100, 100));
            // The event is fetched again inside the group because the position depends on the
            // group that is open: 40 on screen becomes 40 - 10 = 30.
            local = Event::current().mousePosition;
            GUI::EndGroup();
        });
        EXPECT_EQ(type, s.type) << s.x << " " << s.held;
        EXPECT_EQ(local, Vector2(s.x - 5, 30));  // in the group's coordinates
    }
    // The fixture only stages pointer and text frames, so the key press is applied by hand. The
    // new frame leaves the earlier release behind, and the key is the latest event.
    Input::BeginFrame();
    InputEvent key;
    key.type = InputEvent::Type::KeyDown;
    key.key = KeyCode::Escape;
    Input::Apply(key);
    Pass([] {
        EXPECT_EQ(Event::current().type, EventType::KeyDown);
        EXPECT_EQ(Event::current().keyCode, KeyCode::Escape);
    });
}

}  // namespace
}  // namespace eng
