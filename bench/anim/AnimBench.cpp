// Benchmarks of animation sampling (200 animated objects, 10 curves each) and particle simulation
// (10,000 particles a frame), with and without building their camera-facing quads.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

using namespace eng;

namespace {

// These benchmarks time single steps of animation and particles at a fixed 60 frames per second,
// so the simulated time doesn't depend on the speed of the machine. Each one silences the log,
// resets the shared world, builds its objects, times only the loop over state, and resets the
// world again so nothing is left for the next. The clip builder and the animation benchmark agree
// on bone names, which is how curves find their transforms.
constexpr float kFrame = 1.0f / 60.0f;

// Five bones, each with a rotation and a position curve of eight keys: ten curves per clip.
std::shared_ptr<AnimationClip> MakeFlapClip() {
    auto clip = std::make_shared<AnimationClip>("flap", 1.0f);
    clip->SetWrapMode(WrapMode::Loop);
    std::string path;
    for (int bone = 0; bone < 5; ++bone) {
        // The path grows with each bone: "b0", then "b0/b1", then "b0/b1/b2". It has to match the
        // parent chain built in the benchmark.
        path += (bone ? "/b" : "b") + std::to_string(bone);
        std::vector<RotationKey> rot;
        std::vector<VectorKey> pos;
        for (int k = 0; k < 8; ++k) {
            // Eight keys divided by 7 put the first at 0 and the last at 1, the full length of the
            // clip.
            const float t = k / 7.0f;
            rot.push_back({t, Quaternion::Euler(0, 10.0f * k, 5.0f * bone)});
            pos.push_back({t, Vector3(0.1f * k, 0.05f * bone, 0)});
        }
        clip->SetRotationCurve(path, RotationCurve(rot));
        clip->SetPositionCurve(path, VectorCurve::Smooth(pos));
    }
    return clip;
}

void BM_Sample200Objects10Curves(benchmark::State& state) {
    Log::SetQuiet(true);
    World::Reset();
    World& world = World::Get();
    auto clip = MakeFlapClip();
    for (int i = 0; i < 200; ++i) {
        GameObject* root = world.CreateObject("butterfly");
        Transform* parent = &root->transform();
        for (int bone = 0; bone < 5; ++bone) {
            GameObject* b = world.CreateObject("b" + std::to_string(bone));
            b->transform().SetParent(parent, false);
            // Each bone becomes the parent of the next, giving one chain of five below the root.
            parent = &b->transform();
        }
        auto* anim = root->AddComponent<Animation>();
        anim->AddClip(clip);
        // Speeds run from 1.00 to 2.99, so the objects drift apart and are not all sampled at the
        // same clip time.
        anim->GetState("flap")->SetSpeed(1.0f + 0.01f * i);
        anim->Play("flap");
    }
    AnimationSystem& system = AnimationSystem::Install(world);
    // One step outside the loop keeps first-step work out of the measurement.
    system.Step(kFrame);
    for (auto _ : state)
        system.Step(kFrame);
    // Counts curves, not objects: 200 x 10 = 2000 items per iteration.
    state.SetItemsProcessed(state.iterations() * 200 * 10);
    World::Reset();
}
BENCHMARK(BM_Sample200Objects10Curves)->Unit(benchmark::kMicrosecond);

// Shared by both particle benchmarks, so their difference is the cost of UpdateDrawing.
void SimulateParticles(benchmark::State& state, bool draw) {
    Log::SetQuiet(true);
    World::Reset();
    GameObject* fx = World::Get().CreateObject("fx");
    auto* ps = fx->AddComponent<ParticleSystem>();
    ParticleSettings& s = ps->settings();
    s.maxParticles = 10000;
    s.startLifetime = 1e6f;  // the count stays at 10,000 for the whole run
    s.gravityModifier = 0.2f;
    // With no emission over time and no automatic start, the particles come from the single Emit
    // call below.
    s.rateOverTime = 0;
    s.playOnAwake = false;
    s.shape = ParticleShape::Sphere;
    s.sizeOverLifetime = FloatCurve({{0, 1}, {1, 0}});
    s.colorOverLifetime = Gradient({{0, Color::white()}, {1, Color(1, 0.5f, 0, 0)}});
    ps->Emit(10000);
    for (auto _ : state) {
        ps->Simulate(kFrame);
        if (draw) ps->UpdateDrawing(Vector3::right(), Vector3::up());
    }
    // The count is read before the reset, while the particle system's world still exists.
    state.SetItemsProcessed(state.iterations() * ps->particleCount());
    World::Reset();
}

void BM_Simulate10000Particles(benchmark::State& state) {
    SimulateParticles(state, false);
}
void BM_SimulateAndBuildQuads10000Particles(benchmark::State& state) {
    SimulateParticles(state, true);
}
BENCHMARK(BM_Simulate10000Particles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SimulateAndBuildQuads10000Particles)->Unit(benchmark::kMicrosecond);

}  // namespace
