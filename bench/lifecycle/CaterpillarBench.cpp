// A crawling caterpillar's headless frame against a flying butterfly's, in the flight test meadow:
// one physics step each (probe, forces, camera) plus the caterpillar's ten-segment body. The machine
// is shared, so one figure is never taken from one stretch of time: each round times both (in turn
// first), each side as the median of short slices, and the run reports the median of the rounds'
// ratios as "ratio" (caterpillar over butterfly) with the lowest and highest round beside it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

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

constexpr int kSlice = 50;  // frames per timed slice

int Env(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && std::atoi(v) > 0 ? std::atoi(v) : fallback;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// Seconds per frame: the median of the slices, so a slice the scheduler took the core from counts
// for no more than any other.
double TimeFrames(bool caterpillar, int frames) {
    eng::GameObject* creature = Meadow(caterpillar);
    std::vector<double> slices;
    for (int done = 0; done < frames; done += kSlice) {
        const auto start = Clock::now();
        for (int i = 0; i < kSlice; ++i)
            eng::World::Get().Frame();
        slices.push_back(std::chrono::duration<double>(Clock::now() - start).count() / kSlice);
        // Back to the middle now and then, so it never leaves the meadow.
        const eng::Vector3 p = creature->transform().position();
        if (caterpillar && (p.x > 700 || p.z > 700 || p.x < 300 || p.z < 300))
            creature->transform().SetPosition(eng::Vector3(500, 4, 500));
    }
    return Median(slices);
}

void BM_CrawlingAgainstFlying(benchmark::State& state) {
    const int frames = Env("LIFECYCLE_BENCH_FRAMES", 300);
    std::vector<double> crawling, flying, ratios;
    for (auto _ : state) {
        const bool crawlFirst = ratios.size() % 2 == 1;
        const double a = TimeFrames(crawlFirst, frames);
        const double b = TimeFrames(!crawlFirst, frames);
        const double crawl = crawlFirst ? a : b, fly = crawlFirst ? b : a;
        crawling.push_back(crawl);
        flying.push_back(fly);
        ratios.push_back(crawl / fly);
    }
    state.counters["crawl_us"] = Median(crawling) * 1e6;
    state.counters["fly_us"] = Median(flying) * 1e6;
    state.counters["ratio"] = Median(ratios);
    state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
}
BENCHMARK(BM_CrawlingAgainstFlying)->Iterations(21)->Unit(benchmark::kMillisecond);

}  // namespace
