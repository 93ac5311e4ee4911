// DataFolder: the XDG base directory rule (a relative $XDG_DATA_HOME is ignored, as the rule says).
#include "engine/app/DataFolder.h"

#include <cstdlib>

namespace eng {

std::optional<std::filesystem::path> DataFolder::Resolve(const std::optional<std::filesystem::path>& flag) {
    if (flag) return *flag;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        std::filesystem::path base(xdg);
        if (base.is_absolute()) return base / "lumiwing";
    }
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "lumiwing";
    return std::nullopt;
}

}  // namespace eng
