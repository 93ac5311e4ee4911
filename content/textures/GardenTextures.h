// Ground, grass and foliage pictures of the gardens. Every picture tiles; names are resource paths
// ("Textures/Ground/<garden folder>/<layer>"), which the saved terrain data refers to.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/gardens/GardenNames.h"

namespace eng {
class Texture2D;
}

namespace content {

inline constexpr int kGroundLayers = 4;

// The four ground textures of a garden, in layer order: 0 lawn, 1 bare soil or path, 2 moss or
// flower bed, 3 the rest (sand, pebbles, dark loam).
std::vector<std::shared_ptr<eng::Texture2D>> MakeGroundTextures(Garden garden);
std::string GroundTexturePath(Garden garden, int layer);

// Grass billboard pictures of a garden (alpha cut-out blades), one per grass kind.
std::vector<std::shared_ptr<eng::Texture2D>> MakeGrassTextures(Garden garden);
std::string GrassTexturePath(Garden garden, int kind);

// The sycamore's foliage: broad five-lobed leaves with see-through gaps between them. Readable on
// the CPU, so a butterfly standing on a gap falls through.
std::shared_ptr<eng::Texture2D> MakeSycamoreLeafTexture();

// A plain white picture for surfaces coloured by their vertices.
std::shared_ptr<eng::Texture2D> MakeWhiteTexture();

}  // namespace content
