// SeaScript: the water surface of a level. While the camera is below it the world takes the
// underwater look (denser, greener fog and the surface turned over to show from below); the local
// creature that stays below it darkens, cannot steer and drowns within six seconds.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"

namespace eng {
class GameObject;
class Light;
}  // namespace eng

namespace game {

class SeaScript : public eng::Component {
  public:
    static constexpr float kDrowningTime = 6;
    static constexpr float kDrowningDamage = 20;  // life points a second

    eng::Ref<eng::GameObject> pCamTrans;
    static bool gGoodyUnderWater;
    static SeaScript* gThis;
    bool pUnderwater = false;
    eng::Color pCol;
    eng::Color pColAmb;
    eng::Color pColLight;
    float pFogDensity = 0;
    float pTimer = kDrowningTime;
    eng::Ref<eng::Light> pLight;

    // The water surface's height: the sea object's own.
    float SurfaceHeight() const;

    static void ResetStatics();

    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void CameraTest();
    void CreatureTest();
    void Drown();
    // The fog, ambient light and sun colour as they were when the level began, with fog on.
    void RestoreLook();
};

}  // namespace game
