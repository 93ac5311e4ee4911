// Physics costs at garden scale: one step with 2,000 static plant meshes and 30 moving bodies, and
// 10,000 ray casts against a 1280 × 1280 terrain carrying 2,000 plant colliders.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/CollisionMesh.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainCollider.h"

using namespace eng;

namespace {

// Both benchmarks start from a cleared world, scatter plants that share one mesh, and run one
// untimed physics step so that building the colliders stays out of the measurement. One then times
// steps with random pushes on the bodies, the other times rays from origins worked out beforehand.
// The random generators have fixed seeds, so the same scene comes back each time a benchmark
// function is called.
constexpr float kExtent = 1280;

// A flower-sized mesh: a stalk of 8 quads and a cup of 16 triangles, about 40 triangles.
std::shared_ptr<CollisionMesh> FlowerMesh() {
    std::vector<Vector3> p;
    std::vector<Vector2> uv;
    std::vector<std::uint32_t> idx;
    const int sides = 8;
    for (int ring = 0; ring < 3; ++ring) {
        // Rings 0 and 1 share radius 0.1 at heights 0 and 3 and form the stalk; ring 2, radius 1.5
        // at height 4, is the rim of the cup.
        const float y = ring == 0 ? 0.0f : ring == 1 ? 3.0f : 4.0f;
        const float r = ring == 2 ? 1.5f : 0.1f;
        for (int s = 0; s < sides; ++s) {
            const float a = 6.2831853f * s / sides;
            p.push_back({r * std::cos(a), y, r * std::sin(a)});
            uv.push_back({static_cast<float>(s) / sides, y / 4});
        }
    }
    // Two bands of 8 quads join neighbouring rings, each quad split into two triangles, which
    // makes 32.
    for (int ring = 0; ring < 2; ++ring)
        for (int s = 0; s < sides; ++s) {
            const auto a = static_cast<std::uint32_t>(ring * sides + s);
            // The modulo closes the ring: for ring 0 and s = 7, a is 7 and b is 0, giving
            // triangles 7, 0, 15 and 0, 8, 15.
            const auto b = static_cast<std::uint32_t>(ring * sides + (s + 1) % sides);
            idx.insert(idx.end(), {a, b, a + sides, b, b + sides, a + sides});
        }
    return CollisionMesh::Create(std::move(p), std::move(idx), std::move(uv));
}

void PlacePlants(int count, std::mt19937& rng, float extent) {
    auto mesh = FlowerMesh();
    std::uniform_real_distribution<float> pos(0, extent), scale(0.8f, 1.3f);
    for (int i = 0; i < count; ++i) {
        GameObject* o = World::Get().CreateObject("plant");
        // Values in braces are evaluated left to right, so x is drawn before z and a seed gives
        // the same layout.
        o->transform().SetPosition({pos(rng), 0, pos(rng)});
        const float s = scale(rng);
        o->transform().SetLocalScale({s, s, s});
        o->AddComponent<MeshCollider>()->SetMesh(mesh);
    }
}

// World and Physics are process-wide, and the library may call a benchmark more than once, so this
// has to come before any object is created.
void Fresh() {
    Log::SetQuiet(true);
    World::Reset();
    Physics::Reset();
}

void BM_PhysicsStep_2000Meshes_30Bodies(benchmark::State& state) {
    Fresh();
    std::mt19937 rng(7);
    PlacePlants(2000, rng, 200);  // a dense bed: bodies meet plants every step
    // Starting positions keep 10 units away from the edges of the 200-unit bed.
    std::uniform_real_distribution<float> pos(10, 190), speed(-4, 4);
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 30; ++i) {
        GameObject* o = World::Get().CreateObject("butterfly");
        // At height 2 the bodies start level with the stalks, which reach at least 2.4 at the
        // smallest scale of 0.8.
        o->transform().SetPosition({pos(rng), 2, pos(rng)});
        o->AddComponent<SphereCollider>()->SetRadius(0.4f);
        auto* rb = o->AddComponent<Rigidbody>();
        // There is no ground in this scene, so under gravity the bodies would drop away from the
        // plants.
        rb->SetUseGravity(false);
        rb->SetDrag(0.8f);
        rb->SetAngularDrag(5);
        bodies.push_back(rb);
    }
    PhysicsSystem& physics = PhysicsSystem::Of(World::Get());
    physics.PhysicsStep(0.02f);  // builds the Bullet side
    int n = 0;
    for (auto _ : state) {
        for (auto* rb : bodies)
            rb->AddForce({speed(rng) * 10, speed(rng) * 2, speed(rng) * 10});
        physics.PhysicsStep(0.02f);
        physics.AfterPhysicsStep();
        ++n;
    }
    state.counters["colliders"] = physics.colliderCount();
    World::Reset();
}
BENCHMARK(BM_PhysicsStep_2000Meshes_30Bodies)->Unit(benchmark::kMicrosecond);

std::shared_ptr<TerrainData> RollingGround(int resolution) {
    auto d = std::make_shared<TerrainData>();
    d->SetHeightmapResolution(resolution);
    d->SetSize({kExtent, 100, kExtent});
    // The grid must have the resolution set above. Its values stay between 0.25 and 0.75.
    HeightGrid g(resolution, resolution);
    for (int r = 0; r < resolution; ++r)
        for (int c = 0; c < resolution; ++c)
            g.at(r, c) = 0.5f + 0.25f * std::sin(c * 0.02f) * std::cos(r * 0.015f);
    d->SetHeights(0, 0, g);
    return d;
}

// Arg 0: rays straight down from above (the editor's and the camera's kind); 1: the butterfly's
// ground probe, 5 units down from just above the ground. Arg 1 turns autoSyncTransforms on/off.
void BM_Raycast10000_Terrain1280_2000Plants(benchmark::State& state) {
    Fresh();
    GameObject* ground = World::Get().CreateObject("Terrain");
    auto* terrain = ground->AddComponent<Terrain>();
    // 1281 samples span 1280 intervals, so the samples lie one unit apart.
    terrain->SetTerrainData(RollingGround(1281));
    ground->AddComponent<TerrainCollider>();
    std::mt19937 rng(11);
    PlacePlants(2000, rng, kExtent);
    Physics::autoSyncTransforms = state.range(1) != 0;
    PhysicsSystem::Of(World::Get()).PhysicsStep(0.02f);

    std::uniform_real_distribution<float> pos(0, kExtent);
    std::vector<Vector3> origins(10000);
    for (auto& o : origins)
        o = {pos(rng), 0, pos(rng)};
    const bool probe = state.range(0) == 1;
    // The x and z are needed first, to sample the ground beneath. A probe starts 2 above it and is
    // 5 long, so it reaches 3 below the surface; the other rays start at 200, above the terrain's
    // height range of 100.
    for (auto& o : origins)
        o.y = probe ? terrain->SampleHeight(o) + 2 : 200;
    int hits = 0;
    for (auto _ : state) {
        for (const Vector3& o : origins) {
            RaycastHit hit;
            hits += Physics::Raycast(o, {0, -1, 0}, hit, probe ? 5.0f : 1000.0f);
        }
    }
    // Hits add up over all iterations, so they are divided by every ray cast: 30,000 hits in 3
    // iterations of 10,000 rays is 100.
    state.counters["hit%"] = 100.0 * hits / (static_cast<double>(origins.size()) * state.iterations());
    World::Reset();
}
// The last two cases differ only in autoSyncTransforms, so comparing them shows what it costs the
// probe.
BENCHMARK(BM_Raycast10000_Terrain1280_2000Plants)
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace
