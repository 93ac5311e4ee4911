// The retained interface: rectangles from anchors, pointer routing to the topmost element, layout
// groups and input fields, on real GameObjects in a World.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RetainedInterface.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace eng {
namespace {

class RetainedTest : public ::testing::Test {
  protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        World::Reset();
        Screen::Set(800, 600, 96);
    }
    World& world() { return World::Get(); }

    // One pass with the pointer at (x, y), held or not; edges from the previous pass.
    void Pass(float x, float y, bool held, std::string_view typed = {}) {
        RetainedInterface::PointerState p;
        p.position = {x, y};
        p.held = held;
        p.down = held && !held_;
        p.up = !held && held_;
        held_ = held;
        quads_.Clear();
        ui_.Run(world(), p, typed, quads_);
    }
    void Click(float x, float y) {
        Pass(x, y, true);
        Pass(x, y, false);
    }

    RetainedInterface ui_;
    QuadBuffer quads_;
    bool held_ = false;
};

TEST_F(RetainedTest, RectTransformPlacesByAnchorsPivotAndSize) {
    const Rect parent(100, 50, 400, 200);
    struct Case {
        Vector2 anchorMin, anchorMax, pivot, position, size;
        Rect expected;
    };
    const Case cases[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 40}, {250, 130, 100, 40}},  // centred
        {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 30}, {110, 70, 50, 30}},                     // top-left
        {{1, 1}, {1, 1}, {1, 1}, {-5, -5}, {50, 30}, {445, 215, 50, 30}},                    // bottom-right
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}, {110, 55, 380, 190}},   // stretched, inset
        {{0, 0.5f}, {1, 0.5f}, {0.5f, 0}, {0, 10}, {0, 30}, {100, 160, 400, 30}},  // a strip
    };
    for (const Case& c : cases) {
        RectTransform rt;
        rt.anchorMin = c.anchorMin;
        rt.anchorMax = c.anchorMax;
        rt.pivot = c.pivot;
        rt.anchoredPosition = c.position;
        rt.sizeDelta = c.size;
        EXPECT_EQ(rt.ComputeRect(parent), c.expected);
    }
}

TEST_F(RetainedTest, ClicksGoToTheTopmostElementAndUpToItsButton) {
    GameObject* canvas = ui::CreateCanvas(world());
    int below = 0, above = 0;
    Button* a = ui::CreateButton(world(), canvas, "A", Rect(100, 100, 200, 50), "below");
    Button* b =
        ui::CreateButton(world(), canvas, "B", Rect(150, 100, 200, 50), "above");  // later sibling: on top
    a->onClick.AddListener([&] { ++below; });
    b->onClick.AddListener([&] { ++above; });

    Click(200, 120);  // on B's label, which passes the press up to B
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 0);
    Click(120, 120);  // only A there
    EXPECT_EQ(below, 1);

    Pass(120, 120, true);  // pressed on A, released on B: no click
    Pass(320, 120, false);
    EXPECT_EQ(below, 1);
    EXPECT_EQ(above, 1);

    b->interactable = false;  // a disabled button still covers what is under it
    Click(200, 120);
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 1);

    b->gameObject().SetActive(false);  // an inactive one does not
    Click(200, 120);
    EXPECT_EQ(below, 2);

    // A later canvas is on top of an earlier one, unless its sorting order says otherwise.
    GameObject* overlay = ui::CreateCanvas(world(), "Overlay");
    ui::CreatePanel(world(), overlay, "Cover", Rect(0, 0, 800, 600), Color(0, 0, 0, 0.5f));
    Click(120, 120);
    EXPECT_EQ(below, 2);
    overlay->GetComponent<Canvas>()->sortingOrder = -1;
    Click(120, 120);
    EXPECT_EQ(below, 3);
}

TEST_F(RetainedTest, ButtonImageIsTintedByItsState) {
    GameObject* canvas = ui::CreateCanvas(world());
    Button* button = ui::CreateButton(world(), canvas, "B", Rect(0, 0, 100, 40), "");
    Image* image = button->gameObject().GetComponent<Image>();
    image->color = Color(1, 1, 1, 1);
    struct Step {
        float x;
        bool held;
        Color expected;
    };
    const ColorBlock& c = button->colors;
    const Step steps[] = {
        {500, false, c.normalColor}, {50, false, c.highlightedColor}, {50, true, c.pressedColor}};
    for (const Step& s : steps) {
        Pass(s.x, 20, s.held);
        ASSERT_FALSE(quads_.quads().empty());
        EXPECT_EQ(quads_.quads()[0].color, s.expected) << s.x;
    }
    Pass(50, 20, false);
    button->interactable = false;
    Pass(50, 20, false);
    EXPECT_EQ(quads_.quads()[0].color, c.disabledColor);

    // A target graphic on another object takes the tint instead of the button's own image.
    GameObject* icon =
        ui::CreatePanel(world(), &button->gameObject(), "Icon", Rect(0, 0, 20, 20), Color(1, 1, 1, 1));
    button->targetGraphic = icon->GetComponent<Image>();
    button->interactable = true;
    Pass(50, 20, true);
    EXPECT_EQ(quads_.quads()[0].color, Color(1, 1, 1, 1));
    EXPECT_EQ(quads_.quads().back().color, c.pressedColor);  // the icon, drawn last
}

// A canvas laid out for 1280 x 720 keeps its layout at every screen size: a button in the corner
// stays in the corner at the scaled size, the pointer finds it there, and its label is drawn with the
// font of the scaled size (sharp, not stretched).
TEST_F(RetainedTest, AScaledCanvasKeepsItsLayoutAtEveryScreenSize) {
    struct Case {
        int w, h;
        float scale;
    };
    for (const Case& c : {Case{800, 600, 0.625f}, Case{1280, 720, 1}, Case{1920, 1080, 1.5f},
                          Case{3840, 2160, 3}, Case{1280, 1024, 1}}) {
        World::Reset();
        Screen::Set(c.w, c.h, 96);
        GameObject* canvas = ui::CreateCanvas(world());
        canvas->GetComponent<Canvas>()->referenceResolution = {1280, 720};
        Button* button = ui::CreateButton(world(), canvas, "Corner", Rect(0, 0, 0, 0), "Go");
        auto* rt = button->gameObject().GetComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {1, 1};
        rt->anchoredPosition = {-20, -20};
        rt->sizeDelta = {200, 50};
        button->label()->fontSize = 20;
        int clicks = 0;
        button->onClick.AddListener([&] { ++clicks; });

        const float s = c.scale, w = static_cast<float>(c.w), h = static_cast<float>(c.h);
        const Rect expected(w - 220 * s, h - 70 * s, 200 * s, 50 * s);
        Pass(0, 0, false);
        EXPECT_NEAR(rt->rect().x, expected.x, 0.01f) << c.w;
        EXPECT_NEAR(rt->rect().yMax(), expected.yMax(), 0.01f) << c.w;
        EXPECT_NEAR(rt->rect().width, expected.width, 0.01f) << c.w;
        EXPECT_NEAR(rt->GetScreenRect().x, expected.x, 0.01f) << c.w;
        const auto shown = ui_.ShownControls();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NEAR(shown[0].rect.xMax(), expected.xMax(), 0.01f) << c.w;

        // Drawn where it is laid out: the button's face covers the expected rectangle.
        bool face = false;
        const auto font = Font::Get(static_cast<int>(std::lround(20 * s)), false);
        int glyphs = 0;
        for (const InterfaceQuad& q : quads_.quads()) {
            face = face || (std::abs(q.corners[0].x - expected.x) < 0.01f &&
                            std::abs(q.corners[2].y - expected.yMax()) < 0.01f);
            if (q.texture == font->texture().get() && q.uv != font->solidUv()) ++glyphs;
        }
        EXPECT_TRUE(face) << c.w;
        EXPECT_EQ(glyphs, 2) << "\"Go\" from the " << std::lround(20 * s) << "-pixel font at " << c.w;

        Click(expected.center().x, expected.center().y);
        EXPECT_EQ(clicks, 1) << c.w;
        Click(expected.x - 3, expected.center().y);  // just left of it
        EXPECT_EQ(clicks, 1) << c.w;
    }
}

TEST_F(RetainedTest, LayoutGroupsPlaceTheirChildren) {
    GameObject* canvas = ui::CreateCanvas(world());
    GameObject* column = ui::CreateElement(world(), canvas, "Column", Rect(10, 20, 200, 400));
    auto* vertical = column->AddComponent<VerticalLayoutGroup>();
    vertical->padding = {5, 5, 8, 0};
    vertical->spacing = 4;
    std::vector<RectTransform*> rows;
    for (float h : {30.0f, 50.0f, 20.0f})
        rows.push_back(
            ui::CreateElement(world(), column, "Row", Rect(300, 300, 60, h))->GetComponent<RectTransform>());
    rows[1]->gameObject().SetActive(false);  // skipped, takes no room

    GameObject* grid = ui::CreateElement(world(), canvas, "Grid", Rect(300, 0, 250, 300));
    auto* cells = grid->AddComponent<GridLayoutGroup>();
    cells->cellSize = {70, 40};
    cells->spacing = {10, 5};
    cells->padding = {10, 0, 10, 0};
    std::vector<RectTransform*> items;
    for (int i = 0; i < 4; ++i)
        items.push_back(
            ui::CreateElement(world(), grid, "Cell", Rect(0, 0, 5, 5))->GetComponent<RectTransform>());

    Pass(0, 0, false);
    EXPECT_EQ(rows[0]->rect(), Rect(15, 28, 190, 30));
    EXPECT_EQ(rows[2]->rect(), Rect(15, 62, 190, 20));
    // (250 - 10 + 10) / 80 = 3 columns.
    EXPECT_EQ(cells->ColumnsFor(250), 3);
    EXPECT_EQ(items[0]->rect(), Rect(310, 10, 70, 40));
    EXPECT_EQ(items[2]->rect(), Rect(470, 10, 70, 40));
    EXPECT_EQ(items[3]->rect(), Rect(310, 55, 70, 40));
}

TEST_F(RetainedTest, InputFieldTakesValidatedTypingWhileFocused) {
    GameObject* canvas = ui::CreateCanvas(world());
    InputField* field = ui::CreateInputField(world(), canvas, "Name", Rect(100, 100, 200, 30), "Your name");
    field->characterLimit = 6;
    // Digits are refused, lower case becomes upper case.
    field->onValidateInput = [](const std::string&, int, char32_t c) -> char32_t {
        if (c >= '0' && c <= '9') return 0;
        return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
    };
    std::string ended;
    field->onEndEdit.AddListener([&](const std::string& t) { ended = t; });
    GameObject* hint = &field->placeholder->gameObject();

    Pass(0, 0, false, "ignored");  // not focused
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(hint->activeSelf());

    Click(150, 115);
    EXPECT_TRUE(field->isFocused());
    Pass(150, 115, false, "b1u2tterfly");
    EXPECT_EQ(field->text(), "BUTTER");  // validated and cut at six characters
    EXPECT_FALSE(hint->activeSelf());
    EXPECT_EQ(field->textComponent->text, "BUTTER");
    Pass(150, 115, false, "\b\b");
    EXPECT_EQ(field->text(), "BUTT");
    Pass(150, 115, false, "\nmore");  // Return ends editing; the rest is not typed in
    EXPECT_EQ(field->text(), "BUTT");
    EXPECT_EQ(ended, "BUTT");
    EXPECT_FALSE(field->isFocused());

    Click(150, 115);
    Click(600, 500);  // a click elsewhere ends editing too
    EXPECT_FALSE(field->isFocused());
    Pass(600, 500, false, "x");
    EXPECT_EQ(field->text(), "BUTT");
}

}  // namespace
}  // namespace eng
