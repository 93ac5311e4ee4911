// PerilSnapshot: the death screen, the sea and this client's spiders in the state snapshot (the
// death reason and the hunters' brains are HazardSnapshot's).
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace game {

class PerilSnapshot {
  public:
    // "deathScreen" (the death screen's text, reason and whole seconds left, while it shows; else
    // null), "underWater" (the local creature is below the sea), "spiders" {count, nearest: the
    // distance from the local creature to the nearest spider, or null without creature or spiders}.
    static void Fill(nlohmann::json& snapshot);
};

}  // namespace game
