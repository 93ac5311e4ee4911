// Application: runs World frames on a Platform until the run's limit, the user or a signal ends it.
// It owns the process set-up a run needs: data folder, log file, stored settings, random seed,
// screen size, time mode, and the state snapshots of --state-out.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "engine/app/LaunchOptions.h"
#include "engine/app/Platform.h"

namespace eng {

class Application {
  public:
    Application(LaunchOptions options, std::unique_ptr<Platform> platform);
    ~Application();

    // Runs to the end; returns the process exit code (0, or 1 when the state file could not be
    // written). The scene to start with must already be requested (World::LoadScene).
    int Run();

    // Ends the run after the current frame; game code (a quit button) and signal handlers use it.
    static void RequestQuit();

    const LaunchOptions& options() const { return options_; }
    Platform& platform() { return *platform_; }
    // Empty when no data folder could be found (settings then live in memory only).
    const std::optional<std::filesystem::path>& dataFolder() const { return dataFolder_; }

  private:
    void Prepare();
    bool LimitReached(int framesRun) const;
    void Shutdown();

    LaunchOptions options_;
    std::unique_ptr<Platform> platform_;
    std::optional<std::filesystem::path> dataFolder_;
};

}  // namespace eng
