// Fixture of the players' unit tests: a fresh world with the players' templates, a level scene
// and a title scene, a fixed frame time, and the log lines of each test kept for assertions.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/players/PlayerContent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/net/Value.h"
#include "engine/render/Camera.h"
#include "game/net/MUSScript.h"
#include "game/player/GoodyScript.h"
#include "game/player/PlainButterflyScript.h"
#include "game/remote/BaddyScript.h"
#include "tests/game/GameFixture.h"

// Gives each test a loaded garden scene, a 0.1 s frame and cleared player, remote and input state.
// Tests pass broadcasts straight to MUSScript::HandleGameEvent, advance the world with Frames,
// then read the result from the BaddyScript registry, the GoodyScript feedback lines or the
// captured log. A derived fixture has to run this SetUp before its own, since the prefabs and the
// scene are put in place here.
class PlayersTest : public GameTest {
  protected:
    static constexpr const char* kGarden = "garden";
    static constexpr std::int32_t kMe = 1, kBob = 2, kCara = 3;

    void SetUp() override {
        GameTest::SetUp();
        // The registries and player data are statics that outlive a test, so leftovers are cleared
        // here as well as in TearDown.
        ResetPlayers();
        // The sink holds a pointer to this fixture, so it has to be removed before the fixture is
        // destroyed. Each line is copied into a string because a view does not own its text.
        eng::Log::SetSink([this](eng::Log::Level, std::string_view line) { log_.emplace_back(line); });
        eng::Time::SetFixedFrameTime(0.1f);
        content::RegisterPlayerTemplates();
        eng::World::RegisterScene(kGarden, [](eng::World& w) {
            eng::GameObject* cam = w.CreateObject("Main Camera");
            cam->SetTag("MainCamera");
            cam->AddComponent<eng::Camera>();
        });
        eng::World::RegisterScene(game::GameScript::kTitleScene, [](eng::World&) {});
        using game::GameScript;
        GameScript::gBaddyButterflyPrefab = eng::Resources::Load<eng::Prefab>("Prefabs/BaddyButterflyPrefab");
        GameScript::gButterflyPrefab = eng::Resources::Load<eng::Prefab>("Prefabs/ButterflyPrefab");
        GameScript::gFireworkPrefab = eng::Resources::Load<eng::Prefab>("Prefabs/FireworkPrefab");
        GameScript::gID = kMe;
        GameScript::gModus = "butterfly";
        // Entered last, so the prefabs, the id and the modus are already set when the scene's
        // first frame runs.
        EnterScene(kGarden);
    }

    void TearDown() override {
        // Drops the lambda that points at this fixture.
        eng::Log::SetSink({});
        ResetPlayers();
        GameTest::TearDown();
    }

    static void ResetPlayers() {
        game::BaddyScript::ResetBaddies();
        game::GoodyScript::ResetStatics();
        eng::Input::Reset();
    }

    void EnterScene(const char* name) {
        world().LoadScene(name);
        world().Frame();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world().Frame();
    }

    // Instantiates the butterfly ten units up and registers it as gGoody. No frame is run, so a
    // test that needs one has to call Frames itself.
    game::GoodyScript* MakeLocalButterfly() {
        eng::GameObject* goody = world().Instantiate(*game::GameScript::gButterflyPrefab,
                                                     eng::Vector3(0, 10, 0), eng::Quaternion::identity());
        game::GameScript::gGoody = goody;
        return goody->GetComponent<game::GoodyScript>();
    }

    // A state broadcast as a remote player's client sends it.
    static eng::net::Hashtable Where(const std::string& name, const eng::Vector3& pos) {
        // Holds position, rotation, name and uid. A test adds the other keys it needs, such as
        // "type", "anim" or "w", before dispatching.
        eng::net::Hashtable data;
        game::MUSScript::VecToHash(data, pos, "pos");
        game::MUSScript::QuatToHash(data, eng::Quaternion::identity(), "rot");
        data.Set("name", name);
        data.Set("uid", "");
        return data;
    }

    // The remote creature of a player whose first broadcast has just arrived.
    game::BaddyScript* Arrive(std::int32_t id, const std::string& name, const eng::Vector3& pos = {}) {
        // Takes the same WHERE path as later updates; the creature is then looked up by its id.
        game::MUSScript::HandleGameEvent(game::MUSScript::WHERE, id, Where(name, pos));
        return game::BaddyScript::FindBaddy(id);
    }

    static void Dispatch(std::uint8_t code, std::int32_t sender, const eng::net::Hashtable& data) {
        game::MUSScript::HandleGameEvent(code, sender, data);
    }

    // The line has to be a valid index into gFeedback; the cast changes the type and checks
    // nothing.
    static std::string Message(int line) {
        return game::GoodyScript::gFeedback[static_cast<std::size_t>(line)];
    }
    static eng::Color MessageColour(int line) {
        return game::GoodyScript::gFeedbackColor[static_cast<std::size_t>(line)];
    }
    // Counts the non-empty entries, so blank lines in gFeedback do not add to the result.
    static int MessageCount() {
        int n = 0;
        for (const std::string& line : game::GoodyScript::gFeedback)
            n += line.empty() ? 0 : 1;
        return n;
    }

    // Matches part of a line, among those logged since log_ was last cleared.
    bool Logged(const std::string& part) const {
        for (const std::string& line : log_)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> log_;
};
