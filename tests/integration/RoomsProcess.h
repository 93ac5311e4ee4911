// Test support: a real lumiwing-rooms process on a free loopback port and its log.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/server/RawPeer.h"

// Runs the server and other programs as real child processes for the tests. A RoomsProcess deletes
// any old log, spawns the server and polls its log until the listening line gives the port, so a
// test should check Port() or a connection before relying on it. The log file is what the class
// reads back from the server: stderr is discarded and waits are text searches in that file.
// Shutdown sends SIGTERM and reaps the child, through Stop() or in the destructor.
extern char** environ;

namespace roomtest {

inline std::string ReadFile(const std::filesystem::path& path) {
    // A file that cannot be opened reads as an empty string, which lets WaitForLog start polling
    // before the server has created its log.
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs a program and returns its exit code and standard output.
inline int RunProgram(const std::vector<std::string>& args, std::string* output = nullptr) {
    // The name varies only by process id, so calls within one process must follow one another and
    // not overlap.
    const std::filesystem::path out =
        std::filesystem::temp_directory_path() / ("lumiwing-run-" + std::to_string(::getpid()) + ".out");
    std::string command;
    for (const std::string& a : args)
        command += "'" + a + "' ";
    command += "> '" + out.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    if (output) *output = ReadFile(out);
    std::filesystem::remove(out);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Starts a service program with its stderr thrown away (the tests read its log file instead);
// 0 when it could not be started.
inline pid_t SpawnQuiet(std::vector<std::string> args) {
    // These pointers lead into the strings of args, which the by-value parameter keeps alive until
    // posix_spawn returns; the list must end in a null pointer.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// SIGTERM, then the exit code (-1 when it did not exit normally).
inline int TerminateAndWait(pid_t pid) {
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class RoomsProcess {
  public:
    explicit RoomsProcess(std::vector<std::string> extraArgs = {}) {
        static int counter = 0;
        log_ = std::filesystem::temp_directory_path() /
               ("lumiwing-rooms-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".log");
        std::filesystem::remove(log_);
        std::vector<std::string> args = {LUMIWING_ROOMS_PATH, "--bind",     "127.0.0.1", "--port", "0",
                                         "--log-file",        log_.string()};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        pid_ = SpawnQuiet(args);
        const std::string marker = "listening on 127.0.0.1:";
        // Port 0 lets the system choose, so the real number is read after the marker; stoi stops
        // at the first non-digit. If the line does not appear within five seconds, port_ stays 0.
        if (WaitForLog(marker)) {
            const std::string log = Log();
            port_ = static_cast<std::uint16_t>(std::stoi(log.substr(log.find(marker) + marker.size())));
        }
    }
    ~RoomsProcess() {
        // An exit code of zero or more means Stop() has already reaped the child, and its pid may
        // since belong to another process.
        if (pid_ > 0 && exitCode_ < 0) Stop();
        std::filesystem::remove(log_);
    }

    std::uint16_t Port() const { return port_; }
    pid_t Pid() const { return pid_; }
    std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
    std::string Log() const { return ReadFile(log_); }

    bool WaitForLog(const std::string& text,
                    std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) const {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (Log().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // SIGTERM, then the exit code (-1 when it did not exit normally).
    int Stop() {
        exitCode_ = TerminateAndWait(pid_);
        return exitCode_;
    }

  private:
    pid_t pid_ = 0;
    std::uint16_t port_ = 0;
    int exitCode_ = -1;
    std::filesystem::path log_;
};

}  // namespace roomtest
