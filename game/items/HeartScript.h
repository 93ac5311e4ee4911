// HeartScript: a decoration heart that turns slowly about the vertical and rises for good.
#pragma once

#include "engine/core/Component.h"

namespace game {

class HeartScript : public eng::Component {
  public:
    static constexpr float kTurnDegreesPerSecond = 5;
    static constexpr float kRisePerSecond = 5;

    void Update() override;
};

}  // namespace game
