// CatepillarScript: the local player's caterpillar. Its head is glued to whatever surface lies below
// it (ground, stems, petals, leaves), it turns and crawls by the movement keys, the touch pad or a
// game controller, and ten body segments follow the head along its trail with a small wave. Each
// new step of the trail over a surface tagged "flower" is a bite: a munch hole, a chewing sound and
// more leaf in the bar. Past the bar's end the caterpillar turns into a pupa.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "game/player/CaterpillarCrawl.h"
#include "game/player/GoodyScript.h"
#include "game/player/SegmentTrail.h"

namespace eng {
class AudioClip;
class AudioSource;
}  // namespace eng

namespace game {

class FlowerScript;

class CatepillarScript : public GoodyScript {
  public:
    static constexpr float kDropProbeLength = 1000;
    static constexpr float kStep = 0.1f;       // crawled per physics step while forward is held
    static constexpr float kTurnDegrees = 2;   // per physics step while left or right is held
    static constexpr float kFirstBite = 0.2f;  // the foliage of a first bite on a new flower

    std::vector<std::shared_ptr<eng::AudioClip>> pChompSounds;
    eng::Transform* pHead = nullptr;
    std::vector<eng::Ref<eng::GameObject>> pSegments;
    int pSegCount = 10;
    // Trail spacing: the template sets it to its model's size.
    float pSegDist = 0.25f;
    SegmentTrail pTrail;
    eng::Vector3 pSurfaceNormal{0, 1, 0};
    eng::Vector3 pMyNormal{0, 1, 0};
    eng::Vector3 pCamUp;
    eng::Vector3 pOldCamTarPos;
    float pChompTime = 0;
    float pWavePos = 0;
    float pLeaf = 0;
    float pMaxLeaf = 124;
    std::string pAnimName;
    float pStartWalk = 3;
    eng::Ref<FlowerScript> pFlowerScript;
    float pTurnSpeed = 5;
    // The head's centre above the surface it is glued to: the template sets its body sphere's radius.
    float pRideHeight = 0.7f;
    std::int32_t pBites = 0;  // bites taken, for the snapshot

    // One bite of the flower `hit` (its FlowerScript, or null): the leaf it adds. The first bite of a
    // flower counts kFirstBite, later ones that flower's foliage, each twice.
    float Bite(FlowerScript* hit);

    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void Move() override;
    eng::net::Hashtable& GoodMUSXtra(eng::net::Hashtable& nData) override;

  private:
    void MakeBody();
    void ReadController();
    void ProbeSurface();
    void Steer();
    void CameraStep();

    eng::Ref<eng::AudioSource> pSound;
    CaterpillarCrawl crawl_;
    std::vector<eng::Quaternion> facings_;
};

}  // namespace game
