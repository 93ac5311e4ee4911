// Costs of the game spine's per-event and per-frame work: the payload text forms a state broadcast
// uses (three a second per player, and as many received per remote player), the room list texts
// the title rebuilds every 3 s, taking in a lobby report, and an idle pump of the room client.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/net/Value.h"
#include "game/net/LiteLobbyPeer.h"
#include "game/net/MUSScript.h"
#include "server/EmbeddedServer.h"

namespace {

using game::MUSScript;

void BM_StateBroadcastPayload(benchmark::State& state) {
    const eng::Vector3 position{-165.25f, 291.5f, -500.75f};
    const eng::Quaternion rotation{0.1f, 0.7f, -0.1f, 0.7f};
    for (auto _ : state) {
        eng::net::Hashtable payload;
        MUSScript::VecToHash(payload, position, "pos");
        MUSScript::QuatToHash(payload, rotation, "rot");
        benchmark::DoNotOptimize(payload);
    }
}
BENCHMARK(BM_StateBroadcastPayload);

void BM_ReadStateBroadcast(benchmark::State& state) {
    eng::net::Hashtable payload;
    MUSScript::VecToHash(payload, {-165.25f, 291.5f, -500.75f}, "pos");
    MUSScript::QuatToHash(payload, {0.1f, 0.7f, -0.1f, 0.7f}, "rot");
    auto text = [&](const char* key) { return *payload.Find(key)->AsText(); };
    for (auto _ : state) {
        const eng::Vector3 p = MUSScript::StringToVector3(text("posx"), text("posy"), text("posz"));
        const eng::Quaternion q =
            MUSScript::StringToQuat(text("rotx"), text("roty"), text("rotz"), text("rotw"));
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(q);
    }
}
BENCHMARK(BM_ReadStateBroadcast);

void BM_ColourRoundTrip(benchmark::State& state) {
    for (auto _ : state) {
        const std::string text = MUSScript::ColorToString({1, 0.733f, 0.25f, 1});
        benchmark::DoNotOptimize(MUSScript::StringToColor(text));
    }
}
BENCHMARK(BM_ColourRoundTrip);

void BM_ShowRooms1(benchmark::State& state) {
    MUSScript::BuildRooms();
    for (auto _ : state)
        benchmark::DoNotOptimize(MUSScript::ShowRooms1());
}
BENCHMARK(BM_ShowRooms1);

void BM_RoomsToLists(benchmark::State& state) {
    MUSScript::BuildRooms();
    eng::net::Hashtable report;
    for (int i = 0; i < MUSScript::pMaxRooms; ++i)
        report.Set(MUSScript::pRoomIDs[static_cast<std::size_t>(i)], i);
    for (auto _ : state) {
        MUSScript::RoomsToLists(report);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RoomsToLists);

// The pump of a frame in which nothing arrived, with the client joined to a room of a room service
// on loopback: what every frame costs while playing.
void BM_IdlePump(benchmark::State& state) {
    eng::Log::SetQuiet(true);
    eng::World::Reset();
    MUSScript::ResetStatics();
    rooms::EmbeddedServer server;
    if (!server.Start(0)) {
        state.SkipWithError("no room service");
        return;
    }
    auto* mus = eng::World::Get().CreateObject("Core")->AddComponent<MUSScript>();
    MUSScript::pServer = "127.0.0.1:" + std::to_string(server.Port());
    MUSScript::gRoomName = "Bench1";
    MUSScript::ConnectToServer();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!MUSScript::gMUSConnected && std::chrono::steady_clock::now() < end) {
        mus->Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!MUSScript::gMUSConnected) state.SkipWithError("did not join");
    for (auto _ : state)
        mus->Pump();
    MUSScript::ForceQuit();
    MUSScript::ResetStatics();
    eng::World::Reset();
}
BENCHMARK(BM_IdlePump);

}  // namespace
