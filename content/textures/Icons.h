// The interface icons, drawn at 64 x 64 in one style: a cream disc, a leaf-green rim and the motif
// in a dark bark outline of one stroke width, so every screen reads as one hand.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace eng {
class Texture2D;
}

namespace content {

inline constexpr int kIconSize = 64;
inline constexpr float kIconStroke = 4.0f;

// Tool icons in tool order: paint, fill, fill all, pipette, move, zoom.
std::vector<std::shared_ptr<eng::Texture2D>> MakeToolIcons();
// Action icons in action order: save, close, undo.
std::vector<std::shared_ptr<eng::Texture2D>> MakeActionIcons();
// Slider icons: brush size, brush strength, brush rotation.
std::vector<std::shared_ptr<eng::Texture2D>> MakeSliderIcons();

// One icon by name: "chat", "tick", "cross", "upvote", "heart", "touchpad", "compass", "arrow",
// "nectar", "leaf", "photo"; nullptr for any other name.
std::shared_ptr<eng::Texture2D> MakeIcon(const std::string& name);
// Every name MakeIcon knows.
const std::vector<std::string>& IconNames();

// Bars of the display: the filled bar and its background (small, stretched when drawn).
std::shared_ptr<eng::Texture2D> MakeBar();
std::shared_ptr<eng::Texture2D> MakeBarBackground();
// The death overlay: a soft rainbow veil, transparent in the middle.
std::shared_ptr<eng::Texture2D> MakeDeathOverlay();
// An opaque black square, the backdrop of the brush preview.
std::shared_ptr<eng::Texture2D> MakeBlackBlank();
// The stamp in the corner of a photo: a perforated cream postage stamp with a butterfly on a sky,
// kPhotoStampWidth x kPhotoStampHeight.
inline constexpr int kPhotoStampWidth = 160;
inline constexpr int kPhotoStampHeight = 120;
std::shared_ptr<eng::Texture2D> MakePhotoStamp();

}  // namespace content
