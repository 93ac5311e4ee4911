// SugarSkullScript: a falling decoration with a rigid body. It tumbles down with a wobble and is
// thrown back up high over a random place every 20 seconds, whatever happened to it meanwhile.
#pragma once

#include "engine/core/Component.h"

namespace eng {
class Rigidbody;
}

namespace game {

class SugarSkullScript : public eng::Component {
  public:
    static constexpr float kReposSeconds = 20;
    static constexpr float kDropHeight = 1000;

    float pTimer = 0;

    void Repos();

    void Start() override;
    void Update() override;

  private:
    eng::Rigidbody* body_ = nullptr;
};

}  // namespace game
