// Text: a retained text label in DejaVu Sans, aligned and word-wrapped inside its rectangle.
#pragma once

#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"

namespace eng {

class Text : public Graphic {
  public:
    Text() { color = Color(0.18f, 0.20f, 0.14f, 1); }

    std::string text;
    int fontSize = 14;
    bool bold = false;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = true;

    void Draw(InterfacePainter& painter, const Rect& rect, const Color& tint) override;
};

}  // namespace eng
