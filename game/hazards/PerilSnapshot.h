// PerilSnapshot: what the hazards show in the state snapshot: the death reason of the display and
// this client's spiders.
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace game {

class PerilSnapshot {
  public:
    // "deathReason" (the display's text, "" before any death), "deathScreen" (the death screen's
    // text, reason and whole seconds left, while it shows; else null), "underWater" (the local
    // creature is below the sea), "spiders" {count, nearest: the distance from the local creature
    // to the nearest spider, or null without creature or spiders}.
    static void Fill(nlohmann::json& snapshot);
};

}  // namespace game
