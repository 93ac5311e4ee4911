// PaintStandIns: plain procedural pictures for the painting window (brushes, colour picker, icons,
// button backgrounds, a default and a blank wing) used where the butterfly template has none yet.
#pragma once

#include <array>
#include <vector>

#include "game/paint/Paint3D.h"

namespace game {

class PaintStandIns {
  public:
    // Alpha is the coverage; the first is the soft round default brush, 256 pixels a side.
    static std::vector<Paint3D::TextureRef> Brushes();
    // 128 x 128: hue across, full colour at the bottom row, white in the middle, black at the top.
    static Paint3D::TextureRef ColourPicker();
    // In the order of Paint3D::pModes and pModesAdmin.
    static std::vector<Paint3D::TextureRef> ToolIcons();
    static std::vector<Paint3D::TextureRef> ActionIcons();
    // Size, strength, rotation.
    static std::array<Paint3D::TextureRef, 3> SliderIcons();
    // Idle, hovered, pressed.
    static std::array<Paint3D::TextureRef, 3> ButtonBackgrounds();
    static Paint3D::TextureRef Backdrop();
    static Paint3D::TextureRef DefaultWing(int side);
    static Paint3D::TextureRef BlankWing(int side);

    // Fills every asset field of `paint` that is still empty: with the content's pictures where
    // they are registered ("Textures/Brushes/0", "Textures/Tools/0", ...), else with the ones above.
    static void Equip(Paint3D& paint);
};

}  // namespace game
