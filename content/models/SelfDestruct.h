// SelfDestruct: removes its object a set time after it starts (effects that end by themselves).
#pragma once

#include "engine/core/Component.h"

namespace content {

class SelfDestruct : public eng::Component {
  public:
    float lifetime = 4.0f;  // seconds of game time
    void Start() override;
};

}  // namespace content
