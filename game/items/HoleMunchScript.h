// HoleMunchScript: a caterpillar's bite mark in a leaf or flower; it goes away after 20 seconds.
#pragma once

#include "engine/core/Component.h"

namespace game {

class HoleMunchScript : public eng::Component {
  public:
    float pTimer = 20;

    void Update() override;
};

}  // namespace game
