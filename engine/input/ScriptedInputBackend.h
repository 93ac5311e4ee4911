// ScriptedInputBackend: timed input from a --input script (headless runs, bots, tests). The format is
// in docs/input.md; each event fires in the first frame whose game time reaches its time.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputBackend.h"

namespace eng {

struct ScriptedInputEvent {
    double time = 0;  // game seconds
    int line = 0;     // where it came from, for messages
    InputEvent event;
};

class ScriptedInputBackend : public InputBackend {
  public:
    // Parses a whole script. On a bad line returns false, leaves the backend unchanged and sets
    // `error` to "NAME:LINE: what is wrong".
    bool Load(std::string_view text, std::string_view sourceName, std::string& error);
    bool LoadFile(const std::filesystem::path& file, std::string& error);

    // Adds one event from code (the title flow types --name and presses a room button this way).
    // It fires like a script line; one at a time already past fires in the next Collect.
    void Add(double time, InputEvent event);

    void Collect(double gameTime, std::vector<InputEvent>& out) override;

    const std::vector<ScriptedInputEvent>& events() const { return events_; }
    bool finished() const { return next_ >= events_.size(); }

    // Game times are sums of frame times; this much slack keeps "0.5" from firing a frame late.
    static constexpr double kTimeSlack = 1e-6;

  private:
    std::vector<ScriptedInputEvent> events_;  // sorted by time, script order among equal times
    std::size_t next_ = 0;
};

}  // namespace eng
