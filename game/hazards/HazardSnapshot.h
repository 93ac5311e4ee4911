// HazardSnapshot: the hazards' part of the state snapshot: "brainKeeper" (the keeper's player
// number, null while the level has no brain), "hazards" (one entry per hunting creature, from every
// kind that registered a lister), "deathReason" (what the death screen says, "" when nothing) and
// "serverTime" (the room service's milliseconds, null while not connected).
#pragma once

#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace eng {
struct Vector3;
}

namespace game {

class HazardSnapshot {
  public:
    // Appends this kind's entries to the "hazards" array.
    using Lister = std::function<void(nlohmann::json& hazards)>;

    // Adds the provider to the engine's snapshot, once per process.
    static void Install();
    // A kind's lister; a second call for the same kind replaces the first.
    static void AddHazards(const std::string& kind, Lister lister);
    // One entry: {kind, id, position, destination, target, action}; destination and target are
    // null when the creature has none (a node number and a player number otherwise).
    static nlohmann::json Entry(const std::string& kind, int id, const eng::Vector3& position,
                                const int* destination, const int* target, int action);
    static void Fill(nlohmann::json& snapshot);
};

}  // namespace game
