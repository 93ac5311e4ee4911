// Test support: whole game clients in forked processes. Each child runs the game as the lumiwing
// program does (headless, real-time frames, the title flow driven by --name/--room, snapshots as
// JSON Lines) and can carry a script that acts on its own creature once it is playing.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "content/Scenes.h"
#include "engine/app/Application.h"
#include "engine/app/CommandLine.h"
#include "engine/app/EngineSystems.h"
#include "engine/app/HeadlessPlatform.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/core/GameScript.h"
#include "game/core/GameStartup.h"
#include "game/player/GoodyScript.h"

namespace players {

// Seconds since the local creature started playing, and the creature.
using Script = std::function<void(double playTime)>;

// Runs the script every frame of play, from a persistent object.
class ScriptRunner : public eng::Component {
  public:
    explicit ScriptRunner(Script script) : script_(std::move(script)) {}
    void Update() override {
        if (game::GameScript::gState != "Play" || !game::GoodyScript::gThis) return;
        playTime_ += eng::Time::deltaTime;
        script_(playTime_);
    }

  private:
    Script script_;
    double playTime_ = 0;
};

class ForkedClient {
  public:
    // `setup` runs in the child before the game starts (extra templates, for instance). The stored
    // settings live in `dataDir` when one is given (kept between runs), else inside the fresh folder.
    // `extraArgs` go on the command line after the usual ones (an input script, a seed).
    ForkedClient(std::filesystem::path folder, const std::string& server, const std::string& name,
                 double seconds, Script script = {}, std::function<void()> setup = {},
                 std::filesystem::path dataDir = {}, std::vector<std::string> extraArgs = {})
        : folder_(std::move(folder)) {
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        pid_ = ::fork();
        if (pid_ != 0) return;
        std::freopen((folder_ / "err.txt").c_str(), "w", stderr);
        std::freopen((folder_ / "out.txt").c_str(), "w", stdout);
        std::vector<std::string> args = {"--headless",
                                               "--server",
                                               server,
                                               "--name",
                                               name,
                                               "--room",
                                               "0",
                                               "--seconds",
                                               std::to_string(seconds),
                                               "--state-out",
                                               lines().string(),
                                               "--state-every",
                                               "0.25",
                                               "--data-dir",
                                               (dataDir.empty() ? folder_ / "data" : dataDir).string()};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        const int code = RunGame(args, std::move(script), std::move(setup));
        std::fflush(nullptr);
        ::_exit(code);
    }
    ~ForkedClient() { Kill(); }
    ForkedClient(const ForkedClient&) = delete;
    ForkedClient& operator=(const ForkedClient&) = delete;

    int Wait() {
        if (pid_ <= 0 || done_) return exitCode_;
        int status = 0;
        ::waitpid(pid_, &status, 0);
        done_ = true;
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return exitCode_;
    }
    void Kill() {
        if (pid_ <= 0 || done_) return;
        ::kill(pid_, SIGKILL);
        Wait();
    }
    // Asks the game to quit as a player closing it would (SIGTERM), then its exit code.
    int Terminate() {
        if (pid_ > 0 && !done_) ::kill(pid_, SIGTERM);
        return Wait();
    }
    // Polls until `done` holds for all the snapshots written so far, in order (bounded).
    template <class Pred>
    bool WaitForLines(Pred done, std::chrono::seconds limit) const {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (done(Lines())) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    std::filesystem::path lines() const { return folder_ / "state.jsonl"; }
    std::vector<nlohmann::json> Lines() const {
        std::vector<nlohmann::json> out;
        std::ifstream in(lines());
        for (std::string line; std::getline(in, line);) {
            auto parsed = nlohmann::json::parse(line, nullptr, false);
            if (!parsed.is_discarded()) out.push_back(std::move(parsed));
        }
        return out;
    }

  private:
    static int RunGame(const std::vector<std::string>& args, Script script, std::function<void()> setup) {
        const auto parsed = eng::CommandLine::Parse(args);
        if (!parsed.ok()) {
            std::fprintf(stderr, "%s\n", parsed.error.c_str());
            return 2;
        }
        content::RegisterScenes();
        if (setup) setup();
        eng::Application app(parsed.options, std::make_unique<eng::HeadlessPlatform>(1280, 720));
        eng::EngineSystems systems;
        std::string error;
        if (!eng::InstallEngineSystems(eng::World::Get(), app.platform(), parsed.options, systems, error))
            return 2;
        game::GameStartup::Prepare(parsed.options, true, *systems.input);
        if (script) {
            eng::GameObject* runner = eng::World::Get().CreateObject("Test script");
            runner->AddComponent<ScriptRunner>(std::move(script));
            eng::World::Get().DontDestroyOnLoad(runner);
        }
        eng::World::Get().LoadScene(content::kSplashScene);
        const int code = app.Run();
        game::GameStartup::Shutdown();
        return code;
    }

    std::filesystem::path folder_;
    pid_t pid_ = 0;
    bool done_ = false;
    int exitCode_ = -1;
};

// The remote creature named `name` in one snapshot, or null.
inline const nlohmann::json* RemoteNamed(const nlohmann::json& snapshot, const std::string& name) {
    if (!snapshot.contains("remotes")) return nullptr;
    for (const auto& remote : snapshot["remotes"])
        if (remote["name"] == name) return &remote;
    return nullptr;
}

inline bool HasMessage(const nlohmann::json& snapshot, const std::string& text) {
    if (!snapshot.contains("messages")) return false;
    for (const auto& line : snapshot["messages"])
        if (line == text) return true;
    return false;
}

inline std::filesystem::path Folder(const std::string& name) {
    return std::filesystem::temp_directory_path() /
           ("lumiwing-players-" + std::to_string(::getpid()) + "-" + name);
}

}  // namespace players
