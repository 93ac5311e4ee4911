// CatepillarNoGoodyScript: the caterpillar on its own, for a test scene without players or a
// network. It crawls and glues as the player's caterpillar does, steered by the "Horizontal" and
// "Vertical" axes, and bites flowers where their picture is not transparent; it keeps no leaf bar
// and never turns into a pupa. Its segments come from its own template and keep their own look.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "game/player/CaterpillarCrawl.h"
#include "game/player/SegmentTrail.h"

namespace eng {
class AudioClip;
class Prefab;
struct RaycastHit;
class Texture2D;
}  // namespace eng

namespace game {

class CatepillarNoGoodyScript : public eng::Component {
  public:
    static constexpr float kStep = 0.1f;        // crawled per physics step at full "Vertical"
    static constexpr float kTurnDegrees = 5;    // per physics step at full "Horizontal"
    static constexpr float kAxisDeadZone = 0.1f;
    static constexpr float kClearAlpha = 0.05f;  // a flower's picture at or below this is not eaten
    static constexpr const char* kLabel = "Lumiwing tests- Meet the (very) hungry Caterpillar (Alpha 1.0)";

    std::shared_ptr<eng::Prefab> pSegObj;
    std::shared_ptr<eng::Prefab> pMunchHole;
    std::shared_ptr<eng::Texture2D> pCoverTex;
    std::vector<std::shared_ptr<eng::AudioClip>> pChompSounds;
    int pSegCount = 10;
    float pSegDist = 0.25f;
    float pRideHeight = 0.7f;
    SegmentTrail pTrail;
    std::vector<eng::Ref<eng::GameObject>> pSegments;
    eng::Vector3 pCamUp;
    eng::Vector3 pOldCamTarPos;
    float pChompTime = 0;
    float pWavePos = 0;
    float pStartWalk = 3;
    std::int32_t pBites = 0;

    // Whether a hit is on a part of a flower that can be eaten: tagged "flower", and its picture at
    // the hit not transparent (a flower without a picture is eaten anywhere).
    static bool Edible(const eng::RaycastHit& hit);

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnGUI() override;
    void OnDestroy() override;

  private:
    void CameraStep();

    CaterpillarCrawl crawl_;
    std::vector<eng::Quaternion> facings_;
};

}  // namespace game
