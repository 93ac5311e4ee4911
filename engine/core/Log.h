// The debug log: plain lines to stderr and, once opened, to a log file. Safe to call from any thread
// (the embedded room service logs from its own).
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

namespace eng::Log {

enum class Level { Info, Warning, Error };

// Writes one line ("[warn] text"). Newlines inside the message are kept as they are.
void Write(Level level, std::string_view message);
inline void Info(std::string_view message) { Write(Level::Info, message); }
inline void Warning(std::string_view message) { Write(Level::Warning, message); }
inline void Error(std::string_view message) { Write(Level::Error, message); }

// Appends every later line to this file too; false (and a line on stderr) if it cannot be opened.
bool OpenFile(const std::filesystem::path& path);
void CloseFile();

// Lines below this level are dropped; Info by default.
void SetMinimumLevel(Level level);
// Keeps stderr quiet (the file and the sink still receive lines); tests and benchmarks use it.
void SetQuiet(bool quiet);
// A sink sees every line that passes the level filter; tests use it to assert what was logged.
// Pass an empty function to remove it.
void SetSink(std::function<void(Level, std::string_view)> sink);

}  // namespace eng::Log
