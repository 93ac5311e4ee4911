// CandleScript: one candle flame. It flickers (its light and its height by noise, the flame picture
// turned to the camera), draws a flying butterfly toward it like a moth and burns the local creature
// that comes within 5 units.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"

namespace eng {
class GameObject;
class Light;
class Material;
}  // namespace eng

namespace game {

class CandleScript : public eng::Component {
  public:
    static constexpr float kPullReach = 100;
    static constexpr float kPullForce = 700;
    static constexpr float kBurnReach = 5;
    static constexpr float kBurningCap = 100;

    eng::Vector3 pStartPos;
    float pStartIntensity = 0;
    eng::Ref<eng::GameObject> pFlamePlane;
    eng::Ref<eng::GameObject> pCam;
    // Given to the candle's own renderer on a phone; set in the level.
    std::shared_ptr<eng::Material> pCandleDroidMat;

    // The pull on a flying butterfly at `offset` (creature minus flame): toward the flame, 700 at
    // the flame, falling linearly to nothing at 100 units.
    static eng::Vector3 PullAt(const eng::Vector3& offset);

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

  private:
    void Flicker();
    void PullAndBurn();

    eng::Ref<eng::Light> pLight;
};

}  // namespace game
