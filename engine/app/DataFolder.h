// DataFolder: where stored settings and the log live: --data-dir, else $XDG_DATA_HOME/lumiwing,
// else ~/.local/share/lumiwing.
#pragma once

#include <filesystem>
#include <optional>

namespace eng {

class DataFolder {
  public:
    static constexpr const char* kPrefsFile = "prefs.sqlite3";
    static constexpr const char* kLogFile = "lumiwing.log";

    // nullopt when neither the flag nor the environment names a folder (no HOME).
    static std::optional<std::filesystem::path> Resolve(const std::optional<std::filesystem::path>& flag);
};

}  // namespace eng
