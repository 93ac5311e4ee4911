// Scene builders. "splash" is the first scene of every run; the game's persistent core wakes there.
#include "content/Scenes.h"

#include "content/testscenes/PaintTestScene.h"
#include "content/testscenes/RenderTestScene.h"
#include "engine/core/World.h"
#include "engine/ui/DemoPanels.h"

namespace content {
namespace {

void BuildSplash(eng::World& world) {
    world.CreateObject("Splash");
}

}  // namespace

void RegisterScenes() {
    eng::World::RegisterScene(kSplashScene, BuildSplash);
    RegisterRenderTestScene();
    RegisterPaintTestScene();
    SetRenderTestInterfaceBuilder([](eng::World& world) { eng::ui::BuildDemoPanels(world); });
}

}  // namespace content
