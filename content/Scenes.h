// The game's scenes, registered by name with the World. RegisterScenes runs once at start-up and
// again after every World::Reset.
#pragma once

namespace content {

inline constexpr const char* kSplashScene = "splash";

void RegisterScenes();
void RegisterPlayableGardens();  // the art gardens, model viewer and resources (content/gardens)

}  // namespace content
