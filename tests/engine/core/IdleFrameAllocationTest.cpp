// An idle frame (objects, waiting routines, systems, nothing created or destroyed) allocates nothing.
// This binary replaces the global operator new to count, so it is kept apart from the other tests.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace {
// Constant-initialised, so allocations made by static initialisers before main already count
// correctly.
std::atomic<long> gAllocations{0};
}

void* operator new(std::size_t size) {
    ++gAllocations;
    // malloc(0) may return null, which would be taken for running out of memory, so an empty
    // request asks for one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace eng;

class Busy : public Component {
  public:
    int frames = 0;
    void Start() override {
        StartCoroutine(EveryFrame());
        StartCoroutine(Later());
    }
    void Update() override { ++frames; }
    void LateUpdate() override { transform().Rotate(Vector3(0, 1, 0)); }

  private:
    Routine EveryFrame() {
        // Never returns, so its coroutine frame is allocated once, during warm-up, and each
        // measured frame only suspends and resumes it.
        for (;;) {
            co_await NextFrame{};
            co_await EndOfFrame{};
        }
    }
    // 65 frames of 1/60 s are about 1.1 s, so this wait is still pending at the end.
    Routine Later() { co_await WaitSeconds{1000}; }
};

class CountingSystem : public System {
  public:
    int steps = 0;
    void PhysicsStep(float) override { ++steps; }
};

TEST(IdleFrame, AllocatesNothing) {
    World::Reset();
    Time::Reset();
    Time::SetFixedFrameTime(1.0f / 60.0f);
    World& world = World::Get();
    auto system = std::make_shared<CountingSystem>();
    world.AddSystem(system);
    for (int i = 0; i < 100; ++i) {
        GameObject* o = world.CreateObject("busy");
        o->AddComponent<Busy>();
        // Objects 0, 10, ... 90 stay roots and the other 90 hang under object 0, which is thus
        // never its own parent.
        if (i % 10) o->transform().SetParent(&world.objects()[0]->transform());
    }
    for (int i = 0; i < 5; ++i)
        world.Frame();  // warm up: starts, first waits

    const long before = gAllocations.load();
    // A count stuck at zero would make the comparison below pass without measuring anything.
    ASSERT_GT(before, 0) << "the counting operator new is in use";
    for (int i = 0; i < 60; ++i)
        world.Frame();
    EXPECT_EQ(gAllocations.load() - before, 0);
    // 5 warm-up plus 60 measured frames: the objects really were updated.
    EXPECT_EQ(world.objects()[0]->GetComponent<Busy>()->frames, 65);
    EXPECT_GT(system->steps, 40);
    World::Reset();
}

}  // namespace
