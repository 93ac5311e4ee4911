// Image: a flat colour or a texture filling its rectangle, simple (stretched) or sliced (the texture's
// border kept at its pixel size). A panel is an Image behind other elements.
#pragma once

#include <memory>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"

namespace eng {

class Texture2D;

class Image : public Graphic {
  public:
    enum class Type { Simple, Sliced };

    std::shared_ptr<Texture2D> texture;  // nullptr: the plain colour
    Type type = Type::Simple;
    RectOffset border;  // texture pixels kept unscaled when Sliced

    void Draw(InterfacePainter& painter, const Rect& rect, const Color& tint) override;
};

}  // namespace eng
