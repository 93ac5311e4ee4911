// LegacyMenuSnapshot: the snapshot's "legacyMenu" key: the screen the legacy title menu shows, its
// entries, the room page, the typed name and the named controls as the last pass laid them out;
// null when the menu is not in the scene.
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace game {

class LegacyMenuSnapshot {
  public:
    static nlohmann::json Json();
};

}  // namespace game
