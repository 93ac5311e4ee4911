// CheckPointScript: one ring of a challenge route: two rings turning against each other and a 3D text
// counting the seconds since it appeared. Reached within 35 units (play mode only) it chimes, bursts
// into fireworks and goes.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class TextMesh;
class Transform;
}  // namespace eng

namespace game {

class ChallengeScript;

class CheckPointScript : public eng::Component {
  public:
    eng::Transform* pInner = nullptr;
    eng::Transform* pOuter = nullptr;
    eng::TextMesh* pTimeText = nullptr;
    float pRotation = 0;
    eng::Ref<ChallengeScript> pChallenge;
    float pFoundDist = 35;

    void Start() override;
    void Update() override;
    bool reached() const { return reached_; }

  private:
    bool reached_ = false;
};

}  // namespace game
