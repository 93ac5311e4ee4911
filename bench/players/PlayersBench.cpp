// Benchmarks of what other players cost a client: a round of state broadcasts from a full room
// (15 others), one frame of 15 remote butterflies with their name labels, receiving a wing picture,
// answering a request for the full state, and a ribbon trail's frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "content/players/PlayerContent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/image/Base64.h"
#include "engine/net/Value.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture2D.h"
#include "game/core/GameScript.h"
#include "game/items/Trail.h"
#include "game/net/MUSScript.h"
#include "game/player/GoodyScript.h"
#include "game/remote/BaddyScript.h"

using game::BaddyScript;
using game::GameScript;
using game::MUSScript;

namespace {

// Players here are numbered from 2, because MakeRoom gives the local player gID 1, so every loop
// over the others runs from id 2 to id 16.
constexpr int kOthers = 15;

// A level with a camera, the name label canvas, a local butterfly and 15 remote butterflies.
void MakeRoom() {
    // The world, resources and player lists are process-wide and outlive a benchmark, so each one
    // starts by clearing them here. The templates are registered and the prefabs loaded only after
    // that clearing.
    eng::World::Reset();
    eng::Resources::Reset();
    BaddyScript::ResetBaddies();
    game::GoodyScript::ResetStatics();
    GameScript::ResetStatics();
    eng::Log::SetQuiet(true);
    // A fixed step makes each Frame advance game time by 1/60, however long the frame really took
    // to run.
    eng::Time::SetFixedFrameTime(1.0f / 60);
    content::RegisterPlayerTemplates();
    eng::World::RegisterScene("garden", [](eng::World& w) {
        eng::GameObject* cam = w.CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<eng::Camera>();
        content::AddPlayerLabels(w);
    });
    GameScript::gBaddyButterflyPrefab = eng::Resources::Load<eng::Prefab>("Prefabs/BaddyButterflyPrefab");
    GameScript::gButterflyPrefab = eng::Resources::Load<eng::Prefab>("Prefabs/ButterflyPrefab");
    GameScript::gID = 1;
    GameScript::gState = "Play";
    GameScript::gMultiplayer = false;
    eng::World& world = eng::World::Get();
    world.LoadScene("garden");
    world.Frame();
    world.Instantiate(*GameScript::gButterflyPrefab, eng::Vector3(0, 0, 0), eng::Quaternion::identity());
}

// The state one player broadcasts at time t. Players stand 3 units apart along x (id 2 at 6, id 16
// at 48), and t raises and turns them: t = 0.33 gives height 2.33 and a turn of 3.3 degrees.
eng::net::Hashtable Where(int id, float t) {
    eng::net::Hashtable data;
    MUSScript::VecToHash(data, eng::Vector3(static_cast<float>(id) * 3, 2 + t, 20), "pos");
    MUSScript::QuatToHash(data, eng::Quaternion::Euler(0, t * 10, 0), "rot");
    data.Set("name", "Player" + std::to_string(id));
    data.Set("uid", "");
    // The whole part of t picks the animation: 0.99 gives idle, 1.32 gives flap1.
    data.Set("anim", (static_cast<int>(t) % 2) ? "flap1" : "idle");
    return data;
}

// Call after MakeRoom. The first broadcast from each id and the frame that follows happen before
// timing, so the loops measure players already in the room.
void FillRoom() {
    for (int id = 2; id < 2 + kOthers; ++id)
        MUSScript::HandleGameEvent(MUSScript::WHERE, id, Where(id, 0));
    eng::World::Get().Frame();
}

void BM_BroadcastRoundFromAFullRoom(benchmark::State& state) {
    MakeRoom();
    FillRoom();
    float t = 0;
    for (auto _ : state) {
        // Moving t on gives every round new positions and rotations. No frame runs in this loop,
        // so the time covers building and handling the messages alone.
        t += 0.33f;
        for (int id = 2; id < 2 + kOthers; ++id)
            MUSScript::HandleGameEvent(MUSScript::WHERE, id, Where(id, t));
    }
    // Counts single broadcasts, 15 to a round, so the reported rate is per message.
    state.SetItemsProcessed(state.iterations() * kOthers);
}
BENCHMARK(BM_BroadcastRoundFromAFullRoom);

void BM_FrameWithFifteenRemoteButterflies(benchmark::State& state) {
    MakeRoom();
    FillRoom();
    for (auto _ : state) {
        // Keep them alive: one update each per frame (the dispatch is measured above).
        for (BaddyScript* baddy : BaddyScript::gBaddies)
            baddy->pMUSTime = baddy->pFullTime;
        eng::World::Get().Frame();
    }
}
BENCHMARK(BM_FrameWithFifteenRemoteButterflies);

std::string WingPicture() {
    eng::Texture2D picture(256, 256);
    auto& pixels = picture.pixels32();
    // The red cast keeps i modulo 256 and green counts whole runs of 256: pixel 515 gets red 3 and
    // green 2. The last index, 65535, gives 255 for both.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = eng::Color32(static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i / 256), 128, 255);
    return eng::Base64::Encode(picture.EncodeToJPG());
}

void BM_ReceiveAWingPicture(benchmark::State& state) {
    MakeRoom();
    FillRoom();
    eng::net::Hashtable data;
    // Encoded once, outside the loop, so the sender's JPEG and Base64 work is not timed.
    data.Set("state", WingPicture());
    BaddyScript* sender = BaddyScript::FindBaddy(2);
    for (auto _ : state) {
        MUSScript::HandleGameEvent(MUSScript::STATECHANGE, 2, data);
        state.PauseTiming();
        // The fireworks go at their time, which keeps the scene small; the sender stays listed.
        for (BaddyScript* baddy : BaddyScript::gBaddies)
            baddy->pMUSTime = baddy->pFullTime;
        eng::World::Get().Frame();
        state.ResumeTiming();
    }
    // Shows the texture width the sender ended with, or 0 if player 2 was not found.
    state.counters["width"] = sender ? sender->pTexture->width() : 0;
}
BENCHMARK(BM_ReceiveAWingPicture);

void BM_AnswerARequestForTheFullState(benchmark::State& state) {
    MakeRoom();
    auto picture = std::make_shared<eng::Texture2D>(256, 256);
    // The lambda holds its own shared pointer, and MakeRoom does not clear this hook, so it is
    // reset after the loop to release the picture.
    MUSScript::gWingPicture = [picture] { return picture; };
    for (auto _ : state)
        MUSScript::SubmitInfo(2);
    MUSScript::gWingPicture = nullptr;
}
BENCHMARK(BM_AnswerARequestForTheFullState);

void BM_TrailFrame(benchmark::State& state) {
    MakeRoom();
    auto* trail = eng::World::Get().CreateObject("Comet")->AddComponent<game::Trail>();
    trail->lifeTime = 1;
    float angle = 0;
    for (auto _ : state) {
        // A step of 0.1 radians on a circle of radius 10 moves the trail about 1 unit a frame, so
        // it always has new ground to cover.
        angle += 0.1f;
        trail->transform().SetPosition(eng::Vector3(std::cos(angle) * 10, 0, std::sin(angle) * 10));
        eng::World::Get().Frame();
    }
    state.counters["points"] = static_cast<double>(trail->pointCount());
}
BENCHMARK(BM_TrailFrame);

}  // namespace
