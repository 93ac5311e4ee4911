// ScriptedInputBackend: timed input from a --input script (headless runs, bots, tests). The format is
// in docs/input.md; each event fires in the first frame whose game time reaches its time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputBackend.h"

namespace eng {

struct ScriptedInputEvent {
    enum class Kind {
        Input,    // `event` as it stands
        Wait,     // "wait KEY VALUE": the script clock stops until the state key has the value
        MouseAt,  // "mouse at NAME": a move to the centre of the named control (`key`)
    };

    double time = 0;  // script seconds: game time less the time spent waiting
    int line = 0;     // where it came from, for messages
    Kind kind = Kind::Input;
    std::string key, value;  // Wait: the state key and value; MouseAt: the control's name
    bool atPointer = false;  // a script's button line: presses where the pointer last moved to
    InputEvent event;
};

class ScriptedInputBackend : public InputBackend {
  public:
    // Parses a whole script. On a bad line returns false, leaves the backend unchanged and sets
    // `error` to "NAME:LINE: what is wrong".
    bool Load(std::string_view text, std::string_view sourceName, std::string& error);
    // Only a regular file of at most kMaxFileBytes is read (not a directory, a FIFO or a device).
    bool LoadFile(const std::filesystem::path& file, std::string& error);

    // What "wait" and "mouse at" lines ask about. `stateValue` gives the state key's current value as
    // text (nullopt when the key is absent); `controlCentre` the centre of a named control as laid
    // out now (nullopt when none is shown). Without them such lines wait for ever.
    using StateValue = std::function<std::optional<std::string>(std::string_view key)>;
    using ControlCentre = std::function<std::optional<Vector2>(std::string_view name)>;
    void SetQueries(StateValue stateValue, ControlCentre controlCentre);

    // Adds one event from code (the title flow types --name and presses a room button this way).
    // It fires like a script line; one at a time already past fires in the next Collect.
    void Add(double time, InputEvent event);

    void Collect(double gameTime, std::vector<InputEvent>& out) override;

    const std::vector<ScriptedInputEvent>& events() const { return events_; }
    bool finished() const { return next_ >= events_.size(); }
    // The line the script is stopped at: "NAME:LINE: still waiting for ..." with what was last
    // seen, or "" when it is not waiting.
    std::string waitingFor() const;

    // A script is a few hundred lines; anything this large is not one.
    static constexpr std::uintmax_t kMaxFileBytes = 1 << 20;

    // Game times are sums of frame times; this much slack keeps "0.5" from firing a frame late.
    static constexpr double kTimeSlack = 1e-6;

  private:
    // True when the pending "wait" or "mouse at" line `e` lets the script go on (a move is queued).
    bool Passes(const ScriptedInputEvent& e, std::vector<InputEvent>& out);

    std::vector<ScriptedInputEvent> events_;  // sorted by time, script order among equal times
    std::size_t next_ = 0;
    std::string sourceName_;
    double waited_ = 0;     // game time spent stopped at waits so far
    bool stopped_ = false;  // the next event is a wait or "mouse at" that has not passed yet
    std::string lastSeen_;  // the waited-for key's last value, for the message
    Vector2 pointer_;       // where this backend last moved the pointer
    StateValue stateValue_;
    ControlCentre controlCentre_;
};

}  // namespace eng
