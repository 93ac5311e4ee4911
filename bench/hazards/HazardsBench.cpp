// Benchmarks of the hazards: the hop graph's chain tables as the node count grows, and every
// garden's level start with and without all its hazards, timed in turns within one run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "content/Scenes.h"
#include "content/gardens/GardenFrogs.h"
#include "content/gardens/GardenPerils.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "game/core/GameScript.h"
#include "game/hazards/CandleScript.h"
#include "game/hazards/FrogScript.h"
#include "game/hazards/SpiderMove.h"
#include "game/hazards/TheBrain.h"
#include "game/hazards/WayPoint.h"

namespace {

using game::WayPoint;

// N nodes scattered over a pond of 600 units, each linked to every node within reach: about
// eight links each, as a level designer's sight lines give.
void MakeGraph(int n) {
    eng::World& world = eng::World::Get();
    eng::Random::InitState(3);
    std::vector<WayPoint*> nodes;
    const float side = 600, reach = side * std::sqrt(8.0f / (3.14159f * static_cast<float>(n)));
    for (int i = 0; i < n; ++i) {
        eng::GameObject* object = world.CreateObject("Node");
        object->transform().SetPosition({eng::Random::Range(0.0f, side), 55, eng::Random::Range(0.0f, side)});
        nodes.push_back(object->AddComponent<WayPoint>());
    }
    for (WayPoint* a : nodes)
        for (WayPoint* b : nodes)
            if (a != b && eng::Vector3::Distance(a->transform().position(), b->transform().position()) < reach)
                a->pAllowed.push_back(b);
    world.Frame();
}

void BM_WayPointTables(benchmark::State& state) {
    eng::Log::SetQuiet(true);
    MakeGraph(static_cast<int>(state.range(0)));
    std::size_t links = 0;
    for (const WayPoint* node : eng::World::Get().FindObjectsOfType<WayPoint>())
        links += node->pAllowed.size();
    for (auto _ : state) {
        game::TheBrain::ResetStatics();  // forgets the last measure, so every pass rebuilds
        WayPoint::ResetWayPoints();
    }
    state.counters["links"] = static_cast<double>(links);
    eng::World::Reset();
    game::TheBrain::ResetStatics();
}
BENCHMARK(BM_WayPointTables)->Arg(100)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

constexpr const char* kGardens[] = {"Old Sycamore", "Golden Pond", "Jardin de Nuit"};

// The level start: the scene built and its first two frames, where every frog measures the graph
// and the nest makes its spiders.
double GardenStart(const char* garden, bool hazards) {
    eng::World::Reset();
    content::RegisterScenes();  // a reset forgets them
    game::TheBrain::ResetStatics();
    game::GameScript::gSpiderPrefab = eng::Resources::Load<eng::Prefab>("Prefabs/SpiderPrefab");
    content::SetFrogsOverride(hazards);
    content::SetPerilsOverride(hazards);
    const auto start = std::chrono::steady_clock::now();
    eng::World::Get().LoadScene(garden);
    eng::World::Get().Frame();  // builds the scene
    eng::World::Get().Frame();  // first updates
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Each garden without and with all its hazards (frogs, candle flames, the sea, the spider nest) in
// turns, so that a change of machine load weighs on both alike.
void BM_GardenStartWithHazards(benchmark::State& state) {
    eng::Log::SetQuiet(true);
    const char* garden = kGardens[state.range(0)];
    state.SetLabel(garden);
    GardenStart(garden, true);  // first loads of every resource, outside the timing
    double without = 0, with = 0;
    for (auto _ : state) {
        without += GardenStart(garden, false);
        with += GardenStart(garden, true);
    }
    eng::World& world = eng::World::Get();
    state.counters["frogs"] = static_cast<double>(game::FrogScript::All().size());
    state.counters["candles"] = static_cast<double>(world.FindObjectsOfType<game::CandleScript>().size());
    state.counters["spiders"] = static_cast<double>(world.FindObjectsOfType<game::SpiderMove>().size());
    const auto n = static_cast<double>(state.iterations());
    state.counters["without_ms"] = without / n;
    state.counters["with_ms"] = with / n;
    state.counters["ratio"] = with / without;
    content::SetFrogsOverride(std::nullopt);
    content::SetPerilsOverride(std::nullopt);
    eng::World::Reset();
    eng::Resources::Reset();
    game::GameScript::gSpiderPrefab = nullptr;
}
BENCHMARK(BM_GardenStartWithHazards)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
