// ButterflySnapshot: the local butterfly's part of the state snapshot: whether it flies, its nectar
// and the wing clip it shows, added to the "creature" entry.
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace game {

class ButterflySnapshot {
  public:
    // Adds the provider once; it must run after the one that writes "creature".
    static void Install();
    // Sets "flying", "nectar" and "anim" on snapshot["creature"] while the local creature is a
    // butterfly (making the entry with kind and position when no earlier provider did).
    static void Fill(nlohmann::json& snapshot);
};

}  // namespace game
