// The game's scenes, registered by name with the World. RegisterScenes runs once at start-up and
// again after every World::Reset.
#pragma once

namespace content {

inline constexpr const char* kSplashScene = "splash";

void RegisterScenes();
void RegisterGardens();  // the gardens, the model viewer and their resources (content/gardens/Gardens.h)

}  // namespace content
