// The flower gardens with all plants made at level start, or swapped near the creature by distance
// or by cell: how long the level takes to start, how many objects it holds, and what one frame
// costs while a creature flies straight across the world tile. Headless (null device): this is
// the game code's cost, not drawing.
#include <benchmark/benchmark.h>

#include "content/Scenes.h"
#include "content/gardens/PlayableGardens.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/terrain/Terrain.h"
#include "game/core/GameScript.h"
#include "game/core/GameTile.h"
#include "game/net/MUSScript.h"
#include "game/player/GoodyScript.h"

namespace {

using content::PlantSwap;

constexpr const char* kGarden = "Jardin de Nuit";
constexpr int kFlightFrames = 640;  // 1 unit a frame from one side of the tile to the other

void Fresh() {
    eng::World::Reset();
    game::GameScript::ResetStatics();
    game::MUSScript::ResetStatics();
    game::GameTile::ResetStatics();
    eng::Terrain::ResetActive();
    eng::Resources::Reset();
    game::GoodyScript::gTrans = nullptr;
}

// The level built and online, with a stand-in creature at the tile's west edge.
eng::GameObject* StartLevel(PlantSwap swap) {
    Fresh();
    content::SetPlantSwapOverride(swap);
    content::RegisterScenes();
    eng::World& world = eng::World::Get();
    eng::GameObject* core = world.CreateObject("Core");
    core->AddComponent<game::MUSScript>();
    world.DontDestroyOnLoad(core);
    game::MUSScript::pServer = "127.0.0.1:1";
    world.LoadScene(kGarden);
    for (int i = 0; i < 3; ++i)
        world.Frame();
    eng::GameObject* creature = world.CreateObject("Creature");
    creature->transform().SetPosition({-320, 40, 10});
    game::GoodyScript::gTrans = &creature->transform();
    return creature;
}

void BM_LevelStart(benchmark::State& state) {
    eng::Log::SetQuiet(true);
    eng::Prefs::OpenInMemory();
    eng::Time::SetFixedFrameTime(1.0f / 60);
    const auto swap = static_cast<PlantSwap>(state.range(0));
    for (auto _ : state)
        StartLevel(swap);
    state.counters["objects"] = static_cast<double>(eng::World::Get().objects().size());
    Fresh();
    content::SetPlantSwapOverride(std::nullopt);
}
BENCHMARK(BM_LevelStart)->Arg(0)->Arg(1)->Arg(2)->ArgName("swap")->Unit(benchmark::kMillisecond);

void BM_FlyAcrossTile(benchmark::State& state) {
    eng::Log::SetQuiet(true);
    eng::Prefs::OpenInMemory();
    eng::Time::SetFixedFrameTime(1.0f / 60);
    const auto swap = static_cast<PlantSwap>(state.range(0));
    eng::GameObject* creature = StartLevel(swap);
    eng::World& world = eng::World::Get();
    std::size_t most = 0;
    int frame = 0;
    for (auto _ : state) {
        creature->transform().SetPosition({-320.0f + static_cast<float>(frame % kFlightFrames), 40, 10});
        world.Frame();
        most = std::max(most, world.objects().size());
        ++frame;
    }
    state.counters["most objects"] = static_cast<double>(most);
    Fresh();
    content::SetPlantSwapOverride(std::nullopt);
}
BENCHMARK(BM_FlyAcrossTile)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->ArgName("swap")
    ->Iterations(kFlightFrames * 2)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
