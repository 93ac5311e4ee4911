// GameStartup: what the game adds to a run of the program: its snapshot keys, the room service
// setting (--server over the stored setting over "embedded"), the title driver of --name/--room,
// and stopping the embedded room service at the end.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace eng {
class InputSystem;
struct LaunchOptions;
}  // namespace eng

namespace game {

class TitleAutopilot;

class GameStartup {
  public:
    // Before the run: takes in the options; adds the title driver to `input` when --name is given.
    static void Prepare(const eng::LaunchOptions& options, bool headless, eng::InputSystem& input);
    // After the run.
    static void Shutdown();

    static const std::optional<std::string>& serverOverride();
    static void SetServerOverride(std::optional<std::string> server);
    // The room service the next connect uses: --server, else the stored setting, else "embedded".
    static void ApplyServerSetting();
};

}  // namespace game
