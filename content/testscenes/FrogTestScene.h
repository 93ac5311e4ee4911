// The "frog test" scene: Golden Pond with its first frog frozen mid-shot, its tongue stretched out to
// a butterfly in front of it, and the camera beside them (for the picture of the tongue).
#pragma once

namespace content {

inline constexpr const char* kFrogTestScene = "frog test";

void RegisterFrogTestScene();

}  // namespace content
