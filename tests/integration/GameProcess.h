// Test support: a lumiwing game process with its own data folder, output files and snapshot file,
// started with posix_spawn and read back as JSON.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Starts the game binary as a child process, sends its output to files in a folder of its own, and
// reads its state file back as JSON. The constructor spawns the child; a test then either polls
// the growing state file with WaitForLine or blocks in Wait and looks at the final Snapshot. Both
// ways of reading go through Lines, which parses the whole file afresh on each call. The exit code
// is kept after the first Wait, and the destructor ends a child nobody has waited for.
extern char** environ;

namespace gametest {

inline std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class GameProcess {
  public:
    // `folder` holds the data folder, output and snapshot; made fresh.
    GameProcess(std::filesystem::path folder, std::vector<std::string> args,
                std::vector<std::string> env = {})
        : folder_(std::move(folder)) {
        // Leftovers of an earlier run must go, or an old state file could satisfy WaitForLine
        // before the new process has written anything.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        std::vector<std::string> all = {LUMIWING_BINARY, "--data-dir", (folder_ / "data").string(),
                                        "--state-out", state().string()};
        all.insert(all.end(), args.begin(), args.end());
        // The pointers are taken only once the list of strings is complete, since a growing vector
        // may move its strings and leave them dangling. The same holds for the environment below.
        std::vector<char*> argv;
        for (std::string& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> environment;
        for (char** e = environ; *e; ++e)
            environment.emplace_back(*e);
        environment.insert(environment.end(), env.begin(), env.end());
        std::vector<char*> envp;
        for (std::string& e : environment)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        const std::string out = (folder_ / "out.txt").string();
        const std::string err = (folder_ / "err.txt").string();
        // These redirections take effect in the child alone; the test's own output stays where it
        // was.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The binary is started by its path, without a PATH search. On an error the pid is put
        // back to 0, which is what started() reports as false.
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~GameProcess() {
        // Once the child has been waited for, its pid may belong to another process, so it is
        // signalled only while still unreaped. The Wait after the kill leaves no zombie behind.
        if (pid_ > 0 && exitCode_ == kRunning) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    bool started() const { return pid_ > 0; }
    // Asks the game to quit as a player closing it would (SIGTERM), then its exit code.
    int Terminate() {
        if (pid_ > 0 && exitCode_ == kRunning) ::kill(pid_, SIGTERM);
        return Wait();
    }
    // The exit code (-1 when killed by a signal).
    int Wait() {
        if (exitCode_ != kRunning) return exitCode_;
        int status = 0;
        ::waitpid(pid_, &status, 0);
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return exitCode_;
    }
    // Asks the game to quit as closing its window would (SIGTERM): it still writes its last snapshot
    // and screenshot.
    void Quit() {
        if (pid_ > 0 && exitCode_ == kRunning) ::kill(pid_, SIGTERM);
    }
    std::filesystem::path state() const { return folder_ / "state.json"; }
    std::string errors() const { return Slurp(folder_ / "err.txt"); }
    // The final snapshot (the last line of a JSON Lines file).
    nlohmann::json Snapshot() const {
        const auto lines = Lines();
        return lines.empty() ? nlohmann::json() : lines.back();
    }
    std::vector<nlohmann::json> Lines() const {
        std::vector<nlohmann::json> out;
        std::istringstream in(Slurp(state()));
        for (std::string line; std::getline(in, line);) {
            if (line.empty()) continue;
            auto parsed = nlohmann::json::parse(line, nullptr, false);
            if (!parsed.is_discarded()) out.push_back(std::move(parsed));
        }
        return out;
    }
    // Polls the JSON Lines snapshots until one satisfies `done` (bounded).
    template <class Pred>
    bool WaitForLine(Pred done, std::chrono::seconds limit) const {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            for (const auto& line : Lines())
                if (done(line)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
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

  private:
    // Outside the range of real results, which are 0 to 255 or -1.
    static constexpr int kRunning = -1000;
    std::filesystem::path folder_;
    pid_t pid_ = 0;
    int exitCode_ = kRunning;
};

inline std::filesystem::path TestFolder(const std::string& name) {
    // The test's pid keeps test programs running side by side apart: in process 42, "embedded"
    // gives "lumiwing-game-42-embedded". Within one process the same name gives the same folder,
    // so games running together need different names.
    return std::filesystem::temp_directory_path() /
           ("lumiwing-game-" + std::to_string(::getpid()) + "-" + name);
}

}  // namespace gametest
