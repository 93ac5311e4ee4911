// What the heads-up display costs a frame: a full room (the local butterfly and 15 others close by
// and in view, so every name carries its buttons) in "Old Sycamore" on the headless null device,
// with the message lines full, the chat open with a line typed and the score table held open.
// Frames with and without the display alternate in one run, and the benchmark reports both and
// their ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "content/Scenes.h"
#include "engine/app/CommandLine.h"
#include "engine/app/EngineSystems.h"
#include "engine/app/HeadlessPlatform.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/net/Value.h"
#include "engine/render/DrawList2D.h"
#include "engine/ui/GUI.h"
#include "game/core/GameScript.h"
#include "game/hud/GUIScript.h"
#include "game/net/MUSScript.h"
#include "game/player/GoodyScript.h"
#include "game/remote/BaddyScript.h"

using game::GameScript;
using game::GoodyScript;
using game::GUIScript;
using game::MUSScript;

namespace {

// MakeRoom brings an engine world up on a headless platform, steps the game until the local
// butterfly and the display exist, and fills the display with text. KeepOthersNear then plays the
// part of the network, feeding made-up position events to MUSScript. The first benchmark times
// whole world frames with its own clock, while the second runs the interface pass alone on a room
// it keeps. World and the game scripts' state are static, so a Room carries little more than the
// platform and the installed systems.
constexpr int kOthers = 15;

// The platform is declared before the systems, so it is destroyed after them. The display is a
// borrowed pointer, null until MakeRoom finds it in the world.
struct Room {
    eng::HeadlessPlatform platform{1280, 720};
    eng::EngineSystems systems;
    GUIScript* hud = nullptr;
};

// This reads the local butterfly's transform, so it may run only once that butterfly exists. Ids
// run from 2 to 16, which matches the names and leaves "Player1" to the local player.
void KeepOthersNear(int frame) {
    const eng::Vector3 me = GoodyScript::gTrans->position();
    const eng::Vector3 ahead = GoodyScript::gTrans->forward();
    for (int i = 0; i < kOthers; ++i) {
        // The integer half of 15 is 7, so side runs from -7 to 7 and the others stand one unit
        // apart along the world's x axis.
        const float side = static_cast<float>(i - kOthers / 2);
        const eng::Vector3 at =
            me + ahead * (12.0f + 0.5f * static_cast<float>(i % 3)) + eng::Vector3(side, 1, 0);
        eng::net::Hashtable data;
        MUSScript::VecToHash(data, at, "pos");
        MUSScript::QuatToHash(data, eng::Quaternion::identity(), "rot");
        data.Set("name", "Player" + std::to_string(i + 2));
        data.Set("uid", "");
        data.Set("type", "butterfly");
        // The clip changes with the parity of the frame, so successive calls keep switching
        // animations.
        data.Set("anim", frame % 2 ? "flap1" : "idle");
        MUSScript::HandleGameEvent(MUSScript::WHERE, i + 2, data);
    }
}

bool MakeRoom(Room& room) {
    eng::Log::SetQuiet(true);
    eng::Prefs::OpenInMemory();
    content::RegisterScenes();
    const auto parsed = eng::CommandLine::Parse({"--headless", "--fixed-dt"});
    std::string error;
    eng::World& world = eng::World::Get();
    if (!eng::InstallEngineSystems(world, room.platform, parsed.options, room.systems, error)) return false;
    eng::Time::SetFixedFrameTime(1.0f / 60);
    world.CreateObject("GameCore")->AddComponent<GameScript>();
    GameScript::gMultiplayer = false;
    GameScript::gName = "Player1";
    GameScript::gLevel = "Old Sycamore";
    // The game acts on gState during a frame, so each change of state is followed by a few frames
    // before anything relies on its result.
    GameScript::gState = "LoadLevel";
    for (int i = 0; i < 5; ++i)
        world.Frame();
    GameScript::gState = "Make Goody";
    for (int i = 0; i < 5 && !GoodyScript::gThis; ++i)
        world.Frame();
    room.hud = world.FindObjectOfType<GUIScript>();
    if (!GoodyScript::gThis || !room.hud) return false;
    for (int i = 0; i < GoodyScript::kFeedbackLines; ++i)
        GoodyScript::Feedback("Player" + std::to_string(i + 2) + "> a line of chat to read",
                              eng::Color::white());
    GoodyScript::gTalkTog = true;
    room.hud->pInputText = "something to say";
    // Thirty frames of 1/60 s give half a second of game time for the others to appear before
    // anything is measured.
    for (int i = 0; i < 30; ++i) {
        KeepOthersNear(i);
        world.Frame();
    }
    return true;
}

void BM_FullRoomFrameWithAndWithoutTheDisplay(benchmark::State& state) {
    Room room;
    if (!MakeRoom(room)) {
        state.SkipWithError("the garden did not come up");
        return;
    }
    eng::World& world = eng::World::Get();
    using Clock = std::chrono::steady_clock;
    double with = 0, without = 0;
    int frame = 0, offered = 0;
    for (auto _ : state) {
        // Each iteration runs one frame of either kind, so a slow spell of the machine weighs on
        // both sums.
        for (bool shown : {true, false}) {
            room.hud->SetEnabled(shown);
            KeepOthersNear(++frame);
            // The score table stays open as if the counter were held.
            room.hud->pShowScores = true;
            // The clock starts after the events are handled, so their cost is in neither sum.
            const auto start = Clock::now();
            world.Frame();
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            (shown ? with : without) += seconds;
        }
    }
    for (game::BaddyScript* baddy : game::BaddyScript::gBaddies)
        offered += GUIScript::OffersButtons(*baddy) ? 1 : 0;
    const double n = static_cast<double>(state.iterations());
    // Seconds become microseconds per frame: 0.6 s over 300 iterations gives 2000.
    state.counters["with_us"] = with / n * 1e6;
    state.counters["without_us"] = without / n * 1e6;
    state.counters["ratio"] = without > 0 ? with / without : 0;
    state.counters["buttons_for"] = offered;
}
BENCHMARK(BM_FullRoomFrameWithAndWithoutTheDisplay)->Unit(benchmark::kMicrosecond)->MinTime(3);

// The display's interface pass by itself (the same room), for scale.
void BM_DisplayPassInAFullRoom(benchmark::State& state) {
    // The library may call this function several times while it settles the iteration count; the
    // statics build the room once and keep the outcome, good or bad.
    static Room room;
    static const bool made = MakeRoom(room);
    if (!made) {
        state.SkipWithError("the garden did not come up");
        return;
    }
    room.hud->pShowScores = true;
    eng::DrawList2D list;
    for (auto _ : state) {
        eng::GUI::BeginPass();
        room.hud->OnGUI();
        eng::GUI::EndPass(list);
        // The list is reused, so without this it would grow with every pass.
        list.Clear();
    }
}
BENCHMARK(BM_DisplayPassInAFullRoom)->Unit(benchmark::kMicrosecond);

}  // namespace
