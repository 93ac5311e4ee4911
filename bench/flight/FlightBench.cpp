// The local butterfly's cost per frame in the flight test meadow: one physics step (ground probe,
// forces, camera) plus its per-frame clips, flying forward and walking.
#include <benchmark/benchmark.h>

#include "content/testscenes/FlightTestScene.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/GameScript.h"
#include "game/player/ButterflyScript.h"
#include "game/player/GoodyScript.h"

namespace {

game::ButterflyScript* Meadow() {
    eng::Log::SetQuiet(true);
    eng::World::Reset();
    game::GameScript::ResetStatics();
    game::GoodyScript::ResetStatics();
    eng::Input::Reset();
    eng::Time::Reset();
    eng::Time::SetFixedFrameTime(0.02f);
    eng::GameObject* butterfly = content::BuildFlightTestScene(eng::World::Get());
    eng::World::Get().Frame();
    return butterfly->GetComponent<game::ButterflyScript>();
}

void Hold(eng::KeyCode key) {
    eng::InputEvent e;
    e.key = key;
    eng::Input::Apply(e);
}

// A frame of forward flight, one physics step in it (the meadow's other objects are static).
void BM_FlyingFrame(benchmark::State& state) {
    game::ButterflyScript* butterfly = Meadow();
    Hold(eng::KeyCode::W);
    for (auto _ : state)
        eng::World::Get().Frame();
    benchmark::DoNotOptimize(butterfly->pFlying);
}
BENCHMARK(BM_FlyingFrame);

// A frame of walking on the meadow.
void BM_WalkingFrame(benchmark::State& state) {
    game::ButterflyScript* butterfly = Meadow();
    butterfly->transform().SetPosition(eng::Vector3(500, 4, 500));
    for (int i = 0; i < 100; ++i)
        eng::World::Get().Frame();
    Hold(eng::KeyCode::W);
    for (auto _ : state) {
        eng::World::Get().Frame();
        // Back to the middle now and then, so it never walks off the meadow.
        if (butterfly->transform().position().x > 600 || butterfly->transform().position().z > 600)
            butterfly->transform().SetPosition(eng::Vector3(500, 4, 300));
    }
    benchmark::DoNotOptimize(butterfly->pFlying);
}
BENCHMARK(BM_WalkingFrame);

}  // namespace
