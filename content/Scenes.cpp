// Scene builders. "splash" is the first scene of every run; the game's persistent core wakes there.
#include "content/Scenes.h"

#include "content/plain/GameScenes.h"
#include "content/testscenes/RenderTestScene.h"
#include "engine/core/World.h"

namespace content {

void RegisterScenes() {
    RegisterGameScenes();
    RegisterRenderTestScene();
}

}  // namespace content
