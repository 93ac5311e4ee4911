// StateSnapshot: the JSON picture of the running program that --state-out writes. The engine adds
// "frames", "time" and "scene"; each subsystem adds its own keys through a provider.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

class StateSnapshot {
  public:
    // A provider sets its keys on the snapshot object; providers run in the order they were added,
    // after the engine's keys. A provider that throws is logged and skipped.
    using Provider = std::function<void(nlohmann::json& snapshot)>;
    static int AddProvider(Provider provider);
    static void RemoveProvider(int id);

    static nlohmann::json Capture();
    // One line of compact JSON; text that is not valid UTF-8 is replaced, never fatal.
    static std::string CaptureText();
    // The value at a dotted key ("creature.flying", "rooms.0.count": array items by index) as text:
    // a text as it stands, other values as JSON ("true", "12", "null"); nullopt when absent.
    static std::optional<std::string> ValueText(const nlohmann::json& snapshot, std::string_view key);

    static void Reset();  // forgets every provider
};

// StateWriter: writes snapshots to one file: one object at the end, or with `every` JSON Lines,
// one line each `every` seconds of game time and one at the end.
class StateWriter {
  public:
    StateWriter(std::filesystem::path file, std::optional<double> every);

    // Truncates a JSON Lines file; false with a log line if it cannot be written.
    bool Begin();
    // After each frame: writes the lines that have fallen due.
    void AfterFrame();
    // The final snapshot; false with a log line if it could not be written.
    bool Finish();

  private:
    bool WriteLine();
    std::filesystem::path file_;
    std::optional<double> every_;
    double nextDue_ = 0;
    std::ofstream lines_;
    bool failed_ = false;
};

}  // namespace eng
