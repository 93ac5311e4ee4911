// Frame time of the physics test scene (640-unit terrain, 5,000 plants, grass) at 1280 x 720 through
// the GL device, the same with ground only, and the CPU side alone: the terrain renderer choosing and
// batching its draws for one camera.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>

#include "bench/OffscreenGl.h"
#include "content/testscenes/PhysicsTestScene.h"
#include "engine/app/SdlPlatform.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/GlDevice.h"
#include "engine/render/Renderer.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainRenderer.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kPlants = 5000;

bench::OffscreenGl& Gl() { return bench::OffscreenGl::Shared("terrain bench", kWidth, kHeight); }

enum Mode { kEverything, kGroundOnly, kNoGrass, kNoBillboards };

eng::TerrainRenderer* BuildScene(Mode mode) {
    eng::Log::SetQuiet(true);
    eng::World::Reset();
    eng::Terrain::ResetActive();
    eng::Screen::Set(kWidth, kHeight, 96);
    content::BuildPhysicsTestScene(eng::World::Get(), kPlants);
    eng::Terrain* terrain = eng::Terrain::activeTerrain();
    terrain->drawTreesAndFoliage = mode != kGroundOnly;
    if (mode == kNoGrass) terrain->detailObjectDistance = 0;
    if (mode == kNoBillboards) terrain->treeDistance = terrain->treeBillboardDistance;
    return terrain->gameObject().GetComponent<eng::TerrainRenderer>();
}

// Arg: 0 everything, 1 ground only, 2 without grass, 3 without far plants.
void BM_PhysicsTestSceneFrame5000Plants(benchmark::State& state) {
    bench::OffscreenGl& gl = Gl();
    if (!gl.renderer) {
        state.SkipWithError(gl.error.c_str());
        return;
    }
    eng::TerrainRenderer* terrain = BuildScene(static_cast<Mode>(state.range(0)));
    gl.renderer->Render();  // the first frame builds chunks and plant pictures and uploads them
    glFinish();
    for (auto _ : state) {
        gl.renderer->Render();
        glFinish();  // count llvmpipe's work, not just the submission
    }
    const auto& s = terrain->stats();
    state.counters["draw_calls"] = gl.renderer->stats().drawCalls;
    state.counters["chunks_drawn"] = s.chunksDrawn;
    state.counters["mesh_plants"] = s.meshPlants;
    state.counters["billboards"] = s.billboardPlants;
    state.counters["grass_tufts"] = s.grassTufts;
    eng::World::Reset();
    eng::Terrain::ResetActive();
}

BENCHMARK(BM_PhysicsTestSceneFrame5000Plants)
    ->Arg(kEverything)
    ->Arg(kGroundOnly)
    ->Arg(kNoGrass)
    ->Arg(kNoBillboards)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Counts what the renderer is handed, drawing nothing.
class CountingSink : public eng::RenderSink {
  public:
    void Add(const eng::Mesh&, int, const eng::Material&, std::span<const eng::Matrix4x4> models) override {
        instances += static_cast<long>(models.size());
    }
    long instances = 0;
};

void BM_TerrainCollectDraws5000Plants(benchmark::State& state) {
    eng::TerrainRenderer* terrain = BuildScene(kEverything);
    const eng::Camera& camera = *eng::Camera::main();
    CountingSink sink;
    terrain->CollectDraws(camera, sink);  // builds everything once
    for (auto _ : state) {
        terrain->CollectDraws(camera, sink);
        benchmark::DoNotOptimize(sink.instances);
    }
    state.counters["grass_tufts"] = terrain->stats().grassTufts;
    state.counters["plants_drawn"] = terrain->stats().meshPlants + terrain->stats().billboardPlants;
    eng::World::Reset();
    eng::Terrain::ResetActive();
}
BENCHMARK(BM_TerrainCollectDraws5000Plants)->Unit(benchmark::kMillisecond);

}  // namespace
