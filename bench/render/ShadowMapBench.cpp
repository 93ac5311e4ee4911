// The sun's shadow maps in each garden at 1280 x 720 on the GL device (llvmpipe through SDL's
// offscreen driver): the garden's own camera hovering a little, as the camera behind a played
// butterfly does, so the cascades' light views move from frame to frame. Frames alternate in short
// blocks between the renderer as built and variants with one shadow saving switched off (and shadows
// off altogether), so every variant meets the same load on the machine; each frame is Render() and
// glFinish(), timed by the wall clock and by the process's CPU time (llvmpipe's threads included).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/OffscreenGl.h"
#include "content/gardens/Gardens.h"
#include "engine/app/SdlPlatform.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/GlDevice.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderTuning.h"
#include "engine/render/Renderer.h"
#include "game/options/GV_Quality.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

bench::OffscreenGl& Gl() { return bench::OffscreenGl::Shared("shadow map bench", kWidth, kHeight); }

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           1e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// Every shadow saving in the state the game runs it (on), or all of them off (before they existed).
void ShadowSavings(bool on) {
    eng::RenderTuning::groundOutOfShadowMaps = on;
    eng::RenderTuning::bareSolidCasters = on;
    eng::RenderTuning::staggeredShadowCascades = on;
}

struct Variant {
    const char* name;  // a counter's prefix
    void (*apply)(bool on);
};

int gShadowCascades = 0;  // the quality's cascade count, put back by the variants

const Variant kVariants[] = {
    {"built", [](bool) {}},
    {"off", [](bool on) { eng::QualitySettings::shadowCascades = on ? 0 : gShadowCascades; }},
    {"before", [](bool on) { ShadowSavings(!on); }},
    {"ground_casts", [](bool on) { eng::RenderTuning::groundOutOfShadowMaps = !on; }},
    {"cutout_program", [](bool on) { eng::RenderTuning::bareSolidCasters = !on; }},
    {"every_cascade", [](bool on) { eng::RenderTuning::staggeredShadowCascades = !on; }},
};
constexpr int kVariantCount = static_cast<int>(std::size(kVariants));
constexpr int kBlock = 6;   // frames per block of one variant
constexpr int kSettle = 1;  // first frames of a block not timed (the switch redraws every map)
constexpr int kFramesPerVariant = 60;

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void GardenShadows(benchmark::State& state, void (*build)(eng::World&)) {
    bench::OffscreenGl& gl = Gl();
    if (!gl.renderer) {
        state.SkipWithError(gl.error.c_str());
        return;
    }
    eng::Log::SetQuiet(true);
    eng::World::Reset();
    eng::Screen::Set(kWidth, kHeight, 96);
    build(eng::World::Get());
    game::GV_Quality::ToDefaults();
    gShadowCascades = eng::QualitySettings::shadowCascades;
    eng::Camera* camera = eng::Camera::main();
    if (!camera) {
        state.SkipWithError("the garden has no main camera");
        return;
    }
    eng::Transform& eye = camera->transform();
    const eng::Vector3 home = eye.position();
    const eng::Quaternion facing = eye.rotation();
    eng::Renderer& renderer = *gl.renderer;
    renderer.Render();  // the first frame uploads meshes and textures
    glFinish();

    struct Figures {
        std::vector<double> wall, cpu;
        double shadowTriangles = 0, shadowDrawCalls = 0, reused = 0;
    };
    std::vector<Figures> figures(kVariantCount);
    for (auto _ : state) {
        for (int frame = 0; figures.back().wall.size() < kFramesPerVariant; ++frame) {
            const int variant = (frame / kBlock) % kVariantCount;
            if (frame % kBlock == 0) {
                for (const Variant& v : kVariants)
                    v.apply(false);
                kVariants[variant].apply(true);
            }
            // A hovering butterfly's camera: a few centimetres of drift and a degree or two of turn.
            const float t = static_cast<float>(frame);
            eye.SetPosition(home + eng::Vector3(0.3f * std::sin(t * 0.07f), 0.2f * std::sin(t * 0.11f),
                                                0.3f * std::cos(t * 0.05f)));
            eye.SetRotation(facing * eng::Quaternion::Euler(0, 2.0f * std::sin(t * 0.03f), 0));
            const auto start = std::chrono::steady_clock::now();
            const double cpu0 = CpuSeconds();
            renderer.Render();
            glFinish();
            const double cpu = CpuSeconds() - cpu0;
            const double wall =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (frame % kBlock < kSettle) continue;
            Figures& f = figures[static_cast<std::size_t>(variant)];
            f.wall.push_back(wall * 1e3);
            f.cpu.push_back(cpu * 1e3);
            f.shadowTriangles += static_cast<double>(renderer.stats().shadowTriangles);
            f.shadowDrawCalls += renderer.stats().shadowDrawCalls;
            f.reused += renderer.stats().shadowCascadesReused;
        }
    }
    for (const Variant& v : kVariants)
        v.apply(false);
    const double builtWall = Median(figures[0].wall), builtCpu = Median(figures[0].cpu);
    for (int i = 0; i < kVariantCount; ++i) {
        const Figures& f = figures[static_cast<std::size_t>(i)];
        const double n = static_cast<double>(f.wall.size());
        const std::string name = kVariants[i].name;
        state.counters[name + "_ms"] = Median(f.wall);
        state.counters[name + "_cpu_ms"] = Median(f.cpu);
        if (i > 0) {
            state.counters[name + "_x"] = Median(f.wall) / builtWall;
            state.counters[name + "_cpu_x"] = Median(f.cpu) / builtCpu;
        }
        state.counters[name + "_shadow_tris"] = f.shadowTriangles / n;
        state.counters[name + "_shadow_calls"] = f.shadowDrawCalls / n;
        state.counters[name + "_kept"] = f.reused / n;
    }
    game::GV_Quality::Reset();
    eng::World::Reset();
}

void BM_ShadowMapsOldSycamore(benchmark::State& state) {
    GardenShadows(state, content::BuildOldSycamore);
}
void BM_ShadowMapsGoldenPond(benchmark::State& state) {
    GardenShadows(state, content::BuildGoldenPond);
}
void BM_ShadowMapsJardinDeNuit(benchmark::State& state) {
    GardenShadows(state, content::BuildJardinDeNuit);
}
BENCHMARK(BM_ShadowMapsOldSycamore)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ShadowMapsGoldenPond)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ShadowMapsJardinDeNuit)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
