// Benchmarks of the content: building a garden's terrain from its pictures, loading the built
// file, building a whole garden scene, drawing the wing picture and synthesising the ambience.
#include <benchmark/benchmark.h>

#include "content/gardens/GardenBuilder.h"
#include "content/gardens/Gardens.h"
#include "content/sounds/SoundBank.h"
#include "content/textures/WingTextures.h"
#include "content/tools/LevelBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"

namespace {

using content::Garden;
using content::LevelBuilder;

// Each benchmark here times one stage of making content, with its preparation kept outside the
// loop: loading pictures or registering gardens comes first, and worlds or resources are reset at
// the end. DoNotOptimize keeps results that nothing else reads from being optimised away. This one
// loads the sources once and times only the conversion in memory, without writing a file.
void BM_BuildTerrainFromPictures(benchmark::State& state) {
    eng::Log::SetQuiet(true);
    const auto sources = LevelBuilder::LoadSources(
        Garden::GoldenPond, LevelBuilder::LevelFolder(LevelBuilder::DefaultContentDir(), Garden::GoldenPond),
        nullptr);
    for (auto _ : state)
        benchmark::DoNotOptimize(LevelBuilder::BuildFile(Garden::GoldenPond, *sources));
    eng::World::Reset();
}
BENCHMARK(BM_BuildTerrainFromPictures)->Unit(benchmark::kMillisecond);

void BM_LoadBuiltTerrain(benchmark::State& state) {
    eng::Log::SetQuiet(true);
    // Done once before timing, so registration is not part of the load figure.
    content::RegisterGardens();
    for (auto _ : state)
        benchmark::DoNotOptimize(content::LoadGardenTerrain(Garden::GoldenPond));
    eng::Resources::Reset();
}
BENCHMARK(BM_LoadBuiltTerrain)->Unit(benchmark::kMillisecond);

void BM_BuildGardenScene(benchmark::State& state) {
    eng::Log::SetQuiet(true);
    content::RegisterGardens();
    for (auto _ : state) {
        content::BuildOldSycamore(eng::World::Get());
        // Clearing the world is left out of the time, yet has to happen in each round so that the
        // next build doesn't add to the previous garden.
        state.PauseTiming();
        eng::World::Reset();
        state.ResumeTiming();
    }
    eng::Resources::Reset();
}
BENCHMARK(BM_BuildGardenScene)->Unit(benchmark::kMillisecond);

void BM_DefaultWingPicture(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(content::MakeDefaultWingTexture());
}
BENCHMARK(BM_DefaultWingPicture)->Unit(benchmark::kMillisecond);

// The sound is made anew by a call in each iteration, with no setup needed.
void BM_DayAmbience(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(content::MakeSound("AmbienceDay"));
}
BENCHMARK(BM_DayAmbience)->Unit(benchmark::kMillisecond);

}  // namespace
