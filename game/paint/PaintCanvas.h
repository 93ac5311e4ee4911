// PaintCanvas: a flat drawing surface on a retained interface image. The left button draws black,
// the right one blue, in a square pen of drawWidth pixels under the pointer.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector2.h"

namespace eng {
class Image;
class RectTransform;
class Texture2D;
}  // namespace eng

namespace game {

class PaintCanvas : public eng::Component {
  public:
    int drawWidth = 4;  // pen size in pixels
    eng::Ref<eng::RectTransform> drawSurfaceRectTransform;
    std::shared_ptr<eng::Texture2D> drawSurfaceTexture;
    float drawSurfaceWidth = 0;
    float drawSurfaceHeight = 0;
    eng::Vector2 localPointerPosition;  // relative to the rectangle's pivot, y up

    // The image and rectangle on this object; the rectangle's size as it was last laid out (or
    // its size delta before the first layout) sizes the surface.
    void Start() override;
    void Update() override;

  private:
    int number_ = 0;  // names the surface in the log
};

}  // namespace game
