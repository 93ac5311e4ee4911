// PaintCanvas: drawing with the pointer into a texture shown by an interface image.
#include "game/paint/PaintCanvas.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace game {

// Leaves drawSurfaceTexture unset when there is no rectangle, and Update then returns at its first
// test.
void PaintCanvas::Start() {
    // Shared by all canvases and counted up once per Start, so each surface gets its own number in
    // its name and log line.
    static int surfaces = 0;
    number_ = ++surfaces;
    if (!drawSurfaceRectTransform) drawSurfaceRectTransform = gameObject().GetComponent<eng::RectTransform>();
    if (!drawSurfaceRectTransform) {
        eng::Log::Warning("PaintCanvas: no rectangle to draw on");
        return;
    }
    const eng::Rect r = drawSurfaceRectTransform->rect();
    // Before the first layout the rectangle can still be empty, and a texture needs a real size,
    // so the size delta stands in. Fractions are cut: a width of 200.7 gives 200 texels.
    const bool laidOut = r.width > 0 && r.height > 0;
    drawSurfaceWidth = laidOut ? r.width : drawSurfaceRectTransform->sizeDelta.x;
    drawSurfaceHeight = laidOut ? r.height : drawSurfaceRectTransform->sizeDelta.y;
    drawSurfaceTexture = std::make_shared<eng::Texture2D>(static_cast<int>(drawSurfaceWidth),
                                                          static_cast<int>(drawSurfaceHeight), false);
    drawSurfaceTexture->name = "PaintCanvas " + std::to_string(number_);
    std::fill(drawSurfaceTexture->pixels32().begin(), drawSurfaceTexture->pixels32().end(),
              eng::Color32(255, 0, 0, 255));
    drawSurfaceTexture->Apply();
    if (auto* image = gameObject().GetComponent<eng::Image>()) image->texture = drawSurfaceTexture;
}

void PaintCanvas::Update() {
    if (!drawSurfaceTexture || !drawSurfaceRectTransform) return;
    const bool left = eng::Input::GetMouseButton(0), right = eng::Input::GetMouseButton(1);
    if (!left && !right) return;
    const eng::Rect r = drawSurfaceRectTransform->rect();
    const eng::Vector2 pointer = eng::Input::interfaceMousePosition();
    if (!r.Contains(pointer)) return;
    // With both buttons held the right one wins and the pen is blue.
    const eng::Color pen = right ? eng::Color::blue() : eng::Color::black();
    const eng::Vector2 pivot = drawSurfaceRectTransform->pivot;
    // The subtraction for y is reversed because the pointer's y grows downward. A 200 x 100
    // rectangle at (100, 50) with a centred pivot has its pivot at (200, 100), so a pointer at
    // (250, 80) becomes (50, 20).
    localPointerPosition = {pointer.x - (r.x + pivot.x * r.width), (r.y + pivot.y * r.height) - pointer.y};
    const int half = drawWidth / 2;
    // Offsets run from -half to half - 1, so a width of 4 covers -2 to 1.
    for (int i = -half; i < half; ++i)
        for (int j = -half; j < half; ++j)
            drawSurfaceTexture->SetPixel(
                static_cast<int>(localPointerPosition.x + drawSurfaceWidth / 2 + static_cast<float>(i)),
                static_cast<int>(localPointerPosition.y + drawSurfaceHeight / 2 + static_cast<float>(j)),
                pen);
    // Applied once after the whole pen square, not for each pixel.
    drawSurfaceTexture->Apply();
    eng::Log::Info(std::to_string(number_) + " - Drawn");
}

}  // namespace game
