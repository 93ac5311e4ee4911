// The paint brushes: white pictures whose alpha is the brush's coverage.
#pragma once

#include <memory>
#include <vector>

namespace eng {
class Texture2D;
}

namespace content {

inline constexpr int kBrushSize = 64;

// In the order of the brush strip: soft round, hard round, star, leaf, dots, stripes.
std::vector<std::shared_ptr<eng::Texture2D>> MakeBrushes();

}  // namespace content
