// The wing pictures of the paint kit: the default pattern a new butterfly wears, the blank wing, and
// the 128 x 128 colour picker the palette is cut from. Layout of the wing pictures: WingLayout.h.
#pragma once

#include <memory>

namespace eng {
class Texture2D;
}

namespace content {

// Orange with dark veins, a dark margin with pale spots, and a velvet body strip. A fresh texture
// each call, so every butterfly paints its own.
std::shared_ptr<eng::Texture2D> MakeDefaultWingTexture();
// Plain white wings on the velvet body strip: a clean canvas.
std::shared_ptr<eng::Texture2D> MakeBlankWingTexture();
// Hue across (orange in the middle), full colour at mid-height, darker below, paler above.
std::shared_ptr<eng::Texture2D> MakeColourPicker();

}  // namespace content
