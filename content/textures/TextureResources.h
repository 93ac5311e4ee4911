// Registers every picture of the game under its resource path ("Textures/...").
#pragma once

#include <string>
#include <vector>

namespace content {

// Paths: "Textures/Wing/Default", "Textures/Wing/Blank", "Textures/Wing/ColourPicker",
// "Textures/Brushes/<n>" (0..5), "Textures/Tools/<n>" (0..5), "Textures/Actions/<n>" (0..2),
// "Textures/Sliders/<n>" (0..2), "Textures/Icons/<name>" (IconNames()), "Textures/Bar",
// "Textures/BarBackground", "Textures/DeathOverlay", "Textures/BlackBlank", "Textures/PhotoStamp",
// "Textures/White", "Textures/TitleCover", "Textures/Rooms/<garden folder>", "Textures/Ground/<garden
// folder>/<n>", "Textures/Grass/<garden folder>/<n>", "Textures/SycamoreLeaves".
void RegisterTextures();
// Every path RegisterTextures registers, in registration order.
const std::vector<std::string>& TexturePaths();

}  // namespace content
