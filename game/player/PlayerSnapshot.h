// PlayerSnapshot: the players' part of the state snapshot: the message lines, the local creature's
// life and death view, and one entry per remote creature with its wing picture's hash.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace eng {
class Texture2D;
}

namespace game {

class PlayerSnapshot {
  public:
    // Adds the provider to the engine's snapshot, once per process, after the game core's keys.
    static void Install();
    // Sets "messages", "remotes" and the creature's "lives" and "dead" (the creature object is made
    // with its kind and position when no earlier provider made it).
    static void Fill(nlohmann::json& snapshot);
    // MD5 of the texture's RGBA bytes (row by row from the bottom row) as lower-case hex, "" if the
    // digest fails: the "wingHash" of the own wing and of each remote.
    static std::string WingHash(const eng::Texture2D& texture);
};

}  // namespace game
