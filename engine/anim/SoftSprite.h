// SoftSprite: the round, soft-edged picture particles are drawn with unless their material brings
// its own: white, opaque at the centre and fading smoothly to nothing at the rim.
#pragma once

#include <memory>

namespace eng {

class Texture2D;

// One shared 64 x 64 picture, made on first use.
const std::shared_ptr<Texture2D>& SoftSprite();

// The sprite's alpha at a distance from its centre, in sprite radii (0 centre, 1 rim and beyond).
float SoftSpriteAlpha(float radius);

}  // namespace eng
