// Drawing an Image.
#include "engine/ui/Image.h"

#include "engine/ui/InterfacePainter.h"

namespace eng {

void Image::Draw(InterfacePainter& painter, const Rect& rect, const Color& tint) {
    // Alpha is multiplied too, so a half-transparent tint fades the image. A Sliced image without
    // a texture or border ends up as a plain fill in the painter.
    const Color c(color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a);
    if (type == Type::Sliced)
        painter.SlicedRect(rect, c, texture, border);
    else
        painter.FillRect(rect, c, texture);
}

}  // namespace eng
