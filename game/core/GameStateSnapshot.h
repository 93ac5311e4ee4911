// GameStateSnapshot: the game's keys of the --state-out snapshot (game state, connection, player,
// local creature, room list, title screen), filled from the game's statics.
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace game {

class GameStateSnapshot {
  public:
    static void Fill(nlohmann::json& snapshot);
    // Adds Fill as a snapshot provider; once per process.
    static void Install();
};

}  // namespace game
