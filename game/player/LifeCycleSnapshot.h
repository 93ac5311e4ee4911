// LifeCycleSnapshot: the caterpillar's and the pupa's part of the state snapshot, and the wing shape
// of every creature: "wingShape" for the own player and each remote, the caterpillar's leaf bar and
// segments, the worn picture's hashes, and each remote caterpillar's segments and munch holes.
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace game {

class LifeCycleSnapshot {
  public:
    // Adds the provider once per process; it must follow the players' provider, whose "remotes"
    // and "creature" it extends.
    static void Install();
    static void Fill(nlohmann::json& snapshot);
};

}  // namespace game
