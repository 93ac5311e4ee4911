// The interface skin "BSkin": rounded cream panels with a leaf-green edge and soft shadow, DejaVu
// Sans in warm bark-brown, and the named styles the screens use ("big", "formz", "menu",
// "small_buttontxtcenter") beside the default control styles; sliders get a cream groove and a
// rounded leaf-green knob.
#pragma once

#include <memory>

namespace eng {
class GUISkin;
class Texture2D;
}  // namespace eng

namespace content {

inline constexpr const char* kSkinPath = "BSkin";

std::shared_ptr<eng::GUISkin> MakeBSkin();
// A nine-sliced panel picture: cream fill (or `fill`), rounded corners, leaf-green edge, shadow.
std::shared_ptr<eng::Texture2D> MakePanelTexture(const char* name, float fillShade, bool pressed);
void RegisterSkin();

}  // namespace content
