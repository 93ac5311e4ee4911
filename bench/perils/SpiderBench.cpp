// Old Sycamore's headless frame with its seven spiders crawling against the same frame with them
// switched off, in one process: the garden is built once and the spiders are switched on and off
// in alternate rounds, so load on the machine falls on both alike. Reports the time per frame of
// each and the counter "ratio" (with spiders over without).
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "content/Scenes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/core/GameScript.h"
#include "game/hazards/SpiderMove.h"
#include "game/net/MUSScript.h"

namespace {

using Clock = std::chrono::steady_clock;

std::vector<eng::GameObject*> BuildGarden() {
    eng::Log::SetQuiet(true);
    eng::World::Reset();
    eng::Resources::Reset();
    game::GameScript::ResetStatics();
    game::MUSScript::ResetStatics();
    eng::Time::Reset();
    eng::Time::SetFixedFrameTime(1.0f / 60);
    content::RegisterScenes();
    game::GameScript::gSpiderPrefab = eng::Resources::Load<eng::Prefab>("Prefabs/SpiderPrefab");
    // Offline: the garden's builder tries to go online and simply fails.
    eng::GameObject* core = eng::World::Get().CreateObject("Core");
    core->AddComponent<game::MUSScript>();
    eng::World::Get().DontDestroyOnLoad(core);
    game::MUSScript::pServer = "127.0.0.1:1";
    eng::World::Get().LoadScene("Old Sycamore");
    for (int i = 0; i < 120; ++i)  // built, the plants made, the spiders fallen to the ground
        eng::World::Get().Frame();
    std::vector<eng::GameObject*> spiders;
    for (game::SpiderMove* spider : eng::World::Get().FindObjectsOfType<game::SpiderMove>())
        spiders.push_back(&spider->gameObject());
    return spiders;
}

double TimeFrames(const std::vector<eng::GameObject*>& spiders, bool on, int frames) {
    for (eng::GameObject* spider : spiders)
        spider->SetActive(on);
    eng::World::Get().Frame();
    const auto start = Clock::now();
    for (int i = 0; i < frames; ++i)
        eng::World::Get().Frame();
    return std::chrono::duration<double>(Clock::now() - start).count() / frames;
}

void BM_OldSycamoreFrameWithAndWithoutSpiders(benchmark::State& state) {
    const std::vector<eng::GameObject*> spiders = BuildGarden();
    double with = 0, without = 0;
    for (auto _ : state) {
        with += TimeFrames(spiders, true, 300);
        without += TimeFrames(spiders, false, 300);
    }
    const auto rounds = static_cast<double>(state.iterations());
    state.counters["spiders"] = static_cast<double>(spiders.size());
    state.counters["with_us"] = with / rounds * 1e6;
    state.counters["without_us"] = without / rounds * 1e6;
    state.counters["ratio"] = with / without;
}
BENCHMARK(BM_OldSycamoreFrameWithAndWithoutSpiders)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
