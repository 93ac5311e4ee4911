// Tests of game/paint/PaintCanvas: the red surface it makes and the square pen under the pointer.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/paint/PaintCanvas.h"
#include "tests/game/GameFixture.h"

namespace {

using eng::Color32;

// Drives a PaintCanvas by hand, without a running game loop. A test builds the canvas through
// Canvas(), feeds a pointer position and a button press through Hold(), calls Update() itself and
// then counts pixels of one exact colour on the surface. The input state is static and shared by
// all canvases, so it has to be reset between presses.
class PaintCanvasTest : public GameTest {
  protected:
    void TearDown() override {
        eng::Input::Reset();
        GameTest::TearDown();
    }
    // A 20 x 10 surface whose rectangle was laid out at (100, 100), pen 2.
    game::PaintCanvas& Canvas() {
        eng::GameObject* o = world().CreateObject("canvas");
        o->AddComponent<eng::RectTransform>()->SetRect(eng::Rect{100, 100, 20, 10});
        o->AddComponent<eng::Image>();
        auto* canvas = o->AddComponent<game::PaintCanvas>();
        canvas->drawWidth = 2;
        // Called directly, after the rectangle, the image and the pen width are in place.
        canvas->Start();
        return *canvas;
    }
    static void Hold(float x, float y, int button) {
        // The new input frame begins before the events are applied, and the move precedes the
        // press at the same point.
        eng::Input::BeginFrame();
        eng::InputEvent move;
        move.type = eng::InputEvent::Type::MouseMove;
        move.position = {x, y};
        eng::Input::Apply(move);
        eng::InputEvent press;
        press.type = eng::InputEvent::Type::MouseDown;
        press.index = button;
        press.position = {x, y};
        eng::Input::Apply(press);
    }
    static int Count(const eng::Texture2D& t, Color32 c) {
        int n = 0;
        // The comparison adds 1 for an equal pixel and 0 otherwise.
        for (const auto& p : t.pixels32())
            n += p == c;
        return n;
    }
};

TEST_F(PaintCanvasTest, SurfaceStartsRedOnTheImage) {
    game::PaintCanvas& c = Canvas();
    ASSERT_TRUE(c.drawSurfaceTexture);
    EXPECT_EQ(c.drawSurfaceTexture->width(), 20);
    EXPECT_EQ(c.drawSurfaceTexture->height(), 10);
    EXPECT_EQ(Count(*c.drawSurfaceTexture, Color32(255, 0, 0, 255)), 200);
    EXPECT_EQ(c.gameObject().GetComponent<eng::Image>()->texture, c.drawSurfaceTexture);
}

TEST_F(PaintCanvasTest, PenDrawsUnderThePointerBlackOrBlueAndNothingOutside) {
    struct Case {
        float x, y;
        int button;
        Color32 pen;
        int drawn;
    } cases[] = {
        // 5 right of the left edge, 3 below the top: columns 4-5, rows 6-7 up from the bottom.
        {105, 103, 0, Color32(0, 0, 0, 255), 4},
        {105, 103, 1, Color32(0, 0, 255, 255), 4},
        {99, 103, 0, Color32(0, 0, 0, 255), 0},
        {105, 111, 1, Color32(0, 0, 255, 255), 0},
    };
    // Each case gets a fresh red canvas, so earlier strokes can't add to its count. The two misses
    // lie one unit outside: x 99 against the left edge 100, y 111 against the bottom edge 110.
    for (const Case& k : cases) {
        game::PaintCanvas& c = Canvas();
        Hold(k.x, k.y, k.button);
        c.Update();
        EXPECT_EQ(Count(*c.drawSurfaceTexture, k.pen), k.drawn) << k.x << "," << k.y;
        // Opposite corners plus a count of 4 pin down the 2 x 2 square; a miss has no pixels to
        // check.
        if (k.drawn) {
            EXPECT_EQ(Color32(c.drawSurfaceTexture->GetPixel(4, 6)), k.pen);
            EXPECT_EQ(Color32(c.drawSurfaceTexture->GetPixel(5, 7)), k.pen);
        }
        // Without this, button 0 of the first case would still be down when the second presses
        // button 1.
        eng::Input::Reset();
    }
}

}  // namespace
