// Frame-loop cost per component and world-position reads in a deep hierarchy.
#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

using namespace eng;

namespace {

class Empty : public Component {};

void FreshWorld() {
    World::Reset();
    Time::Reset();
    Time::SetFixedFrameTime(1.0f / 60.0f);
}

// One frame over N objects with one empty component each; the counter is ns per component per frame.
void BM_FrameEmptyComponents(benchmark::State& state) {
    FreshWorld();
    const auto count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i)
        World::Get().CreateObject("o")->AddComponent<Empty>();
    World::Get().Frame();  // Start runs here, outside the measurement
    for (auto _ : state)
        World::Get().Frame();
    // Seconds per component per frame (printed with an SI prefix: "22n" is 22 ns).
    state.counters["per_component"] = benchmark::Counter(
        count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    FreshWorld();
}
BENCHMARK(BM_FrameEmptyComponents)->Arg(10000);

Transform& Chain(int depth) {
    Transform* t = &World::Get().CreateObject("root")->transform();
    for (int i = 1; i < depth; ++i) {
        Transform& child = World::Get().CreateObject("link")->transform();
        child.SetParent(t, false);
        child.SetLocalPosition(Vector3(0, 1, 0));
        child.SetLocalRotation(Quaternion::Euler(5, 10, 0));
        t = &child;
    }
    return *t;
}

void BM_WorldPositionCached(benchmark::State& state) {
    FreshWorld();
    Transform& leaf = Chain(10);
    for (auto _ : state)
        benchmark::DoNotOptimize(leaf.position());
    FreshWorld();
}
BENCHMARK(BM_WorldPositionCached);

// The root moves before every read, so all ten levels are recomputed.
void BM_WorldPositionAfterRootMoved(benchmark::State& state) {
    FreshWorld();
    Transform& leaf = Chain(10);
    Transform& root = leaf.root();
    float x = 0;
    for (auto _ : state) {
        root.SetLocalPosition(Vector3(x += 0.001f, 0, 0));
        benchmark::DoNotOptimize(leaf.position());
    }
    FreshWorld();
}
BENCHMARK(BM_WorldPositionAfterRootMoved);

}  // namespace
