// A crawling caterpillar's headless frame against a flying butterfly's, in the flight test meadow:
// one physics step each (probe, forces, camera) plus the caterpillar's ten-segment body. Each run
// times both, interleaved in rounds so that load on the machine falls on both alike, and reports
// the caterpillar's time per frame over the butterfly's as the counter "ratio".
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "content/players/LifeCycleTemplates.h"
#include "content/players/PlayerContent.h"
#include "content/testscenes/FlightTestScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "game/core/GameScript.h"
#include "game/player/ButterflyScript.h"
#include "game/player/CatepillarScript.h"
#include "game/player/GoodyScript.h"

namespace {

using Clock = std::chrono::steady_clock;

eng::GameObject* Meadow(bool caterpillar) {
    eng::Log::SetQuiet(true);
    eng::World::Reset();
    eng::Resources::Reset();
    game::GameScript::ResetStatics();
    game::GoodyScript::ResetStatics();
    eng::Input::Reset();
    eng::Time::Reset();
    eng::Time::SetFixedFrameTime(0.02f);
    content::RegisterPlayerTemplates();
    content::RegisterLifeCycleTemplates();
    game::GameScript::gCaterpillarSegment =
        eng::Resources::Load<eng::Prefab>("Prefabs/CaterpillarSegmentPrefab");
    game::GameScript::gMunchHole = eng::Resources::Load<eng::Prefab>("Prefabs/MunchHolePrefab");
    game::GameScript::gState = "Play";
    eng::GameObject* creature = content::BuildFlightTestScene(eng::World::Get());
    eng::World::Get().Frame();
    if (caterpillar) {
        const eng::Vector3 at(500, 4, 500);
        eng::World::Get().Destroy(creature);
        creature = eng::World::Get().Instantiate(
            *eng::Resources::Load<eng::Prefab>("Prefabs/CaterpillarPrefab"), at, eng::Quaternion::identity());
        for (int i = 0; i < 50; ++i)
            eng::World::Get().Frame();
    }
    eng::InputEvent e;
    e.key = eng::KeyCode::W;
    eng::Input::Apply(e);
    return creature;
}

double TimeFrames(bool caterpillar, int frames) {
    eng::GameObject* creature = Meadow(caterpillar);
    const auto start = Clock::now();
    for (int i = 0; i < frames; ++i) {
        eng::World::Get().Frame();
        // Back to the middle now and then, so it never leaves the meadow.
        const eng::Vector3 p = creature->transform().position();
        if (caterpillar && (p.x > 700 || p.z > 700 || p.x < 300 || p.z < 300))
            creature->transform().SetPosition(eng::Vector3(500, 4, 500));
    }
    return std::chrono::duration<double>(Clock::now() - start).count() / frames;
}

void BM_CrawlingAgainstFlying(benchmark::State& state) {
    const int kFrames =
        std::getenv("LIFECYCLE_BENCH_FRAMES") ? std::atoi(std::getenv("LIFECYCLE_BENCH_FRAMES")) : 300;
    double crawling = 0, flying = 0;
    for (auto _ : state) {
        flying += TimeFrames(false, kFrames);
        crawling += TimeFrames(true, kFrames);
    }
    state.counters["crawl_us"] = crawling / static_cast<double>(state.iterations()) * 1e6;
    state.counters["fly_us"] = flying / static_cast<double>(state.iterations()) * 1e6;
    state.counters["ratio"] = crawling / flying;
}
BENCHMARK(BM_CrawlingAgainstFlying)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
