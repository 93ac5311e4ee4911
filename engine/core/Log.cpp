// Implementation of the debug log: one mutex guards the file, the sink and the settings.
#include "engine/core/Log.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>

namespace eng::Log {
namespace {

// Shared by every function here; each locks the mutex before touching the other fields, so lines
// from different threads do not interleave.
struct State {
    std::mutex mutex;
    std::ofstream file;
    std::function<void(Level, std::string_view)> sink;
    Level minimum = Level::Info;
    bool quiet = false;
};

// Built on the first call, so logging already works during the static initialisation of other
// code.
State& GetState() {
    static State state;
    return state;
}

const char* Prefix(Level level) {
    switch (level) {
        case Level::Info: return "[info] ";
        case Level::Warning: return "[warn] ";
        case Level::Error: return "[error] ";
    }
    return "";
}

}  // namespace

void Write(Level level, std::string_view message) {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    // Levels compare in declaration order: with a minimum of Warning, Info (0 < 1) stops here,
    // before stderr, file and sink.
    if (level < s.minimum) return;
    if (!s.quiet) {
        std::cerr << Prefix(level) << message << '\n';
    }
    if (s.file.is_open()) {
        s.file << Prefix(level) << message << '\n';
        s.file.flush();
    }
    // Runs with the mutex held, so a sink must not call back into the log: std::mutex is not
    // recursive.
    if (s.sink) s.sink(level, message);
}

bool OpenFile(const std::filesystem::path& path) {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    // Opening an already open ofstream fails, so the previous file is closed first.
    if (s.file.is_open()) s.file.close();
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    s.file.open(path, std::ios::app);
    if (!s.file.is_open()) {
        // Goes straight to stderr because Write would lock the held mutex again; SetQuiet does not
        // silence it.
        std::cerr << "[error] cannot open log file " << path.string() << '\n';
        return false;
    }
    return true;
}

void CloseFile() {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    s.file.close();
}

void SetMinimumLevel(Level level) {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    s.minimum = level;
}

void SetQuiet(bool quiet) {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    s.quiet = quiet;
}

void SetSink(std::function<void(Level, std::string_view)> sink) {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    // Once the swap is done, no Write is still running the old sink.
    s.sink = std::move(sink);
}

}  // namespace eng::Log
