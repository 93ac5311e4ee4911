// HudSnapshot: the display's, the leaf's and the pickups' part of the state snapshot.
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace game {

class HudSnapshot {
  public:
    // Adds the provider to the engine's snapshot, once per process.
    static void Install();
    // "hud" {chatOpen, showScores, deathScreen, chatText}, "leaf" {position, rest, falling, placer} or
    // null,
    // "pickups" [{id, active}] in registration order.
    static void Fill(nlohmann::json& snapshot);
};

}  // namespace game
