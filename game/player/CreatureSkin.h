// CreatureSkin: how the caterpillar and the cocoon wear a wing picture. A blend of two wings can
// come out dark or clear (a subtraction of two like wings is black and transparent, and a picture
// that came through the room's JPEG has no alpha left), and worn as it is such a picture turns the
// whole body into one black shape. The skin keeps the picture's colours where it is bright and falls
// back to the body's own colour where it is dark or clear, always opaque. The picture itself (its
// hash, what is sent to the room) stays as it is; only the model wears the skin.
#pragma once

#include <memory>

#include "engine/math/Color.h"

namespace eng {
class Texture2D;
}

namespace game {

class CreatureSkin {
  public:
    // A caterpillar's own colour where its picture has none: a warm yellow that stands out from the
    // green of the garden it crawls through.
    static constexpr eng::Color kCaterpillarBody{0.96f, 0.78f, 0.30f, 1};
    // The cocoon's skin never falls below this, so its green tint always shows.
    static constexpr float kCocoonFloor = 0.6f;

    static std::shared_ptr<eng::Texture2D> Caterpillar(const std::shared_ptr<eng::Texture2D>& picture);
    static std::shared_ptr<eng::Texture2D> Cocoon(const std::shared_ptr<eng::Texture2D>& picture);
};

}  // namespace game
