// Scene builders. "splash" is the first scene of every run; the game's persistent core wakes there.
#include "content/Scenes.h"

#include "content/players/ButterflyTemplate.h"
#include "content/players/LifeCycleTemplates.h"
#include "content/plain/GameScenes.h"
#include "content/players/PlayerContent.h"
#include "content/testscenes/CaterpillarTestScene.h"
#include "content/testscenes/FlightTestScene.h"
#include "content/testscenes/PaintTestScene.h"
#include "content/testscenes/PerilViews.h"
#include "content/testscenes/PhysicsTestScene.h"
#include "content/testscenes/RenderTestScene.h"
#include "content/testscenes/SnakeToy.h"
#include "engine/core/World.h"
#include "engine/ui/DemoPanels.h"

namespace content {

// Makes the game's scenes and the player and life-cycle templates known by handing over to one
// register function per group, so a scene can afterwards be loaded by name, as the plant swap
// bench does with its garden straight after a reset.
void RegisterScenes() {
    RegisterGameScenes();
    RegisterPlayerTemplates();
    RegisterRenderTestScene();
    RegisterPaintTestScene();
    RegisterPlayableGardens();
    // Nothing is built here: the panels are made when the callback runs, in the world passed to
    // it. The lambda captures nothing, so it holds no reference to a world.
    SetRenderTestInterfaceBuilder([](eng::World& world) { eng::ui::BuildDemoPanels(world); });
    RegisterPhysicsTestScene();
    RegisterFlightTestScene();
    RegisterSnakeScene();
    RegisterPerilViews();
    RegisterButterflyTemplate();
    RegisterLifeCycleTemplates();
    RegisterCaterpillarTestScene();
}

}  // namespace content
