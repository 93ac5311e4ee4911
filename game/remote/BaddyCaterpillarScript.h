// BaddyCaterpillarScript: another player's caterpillar. The received pose moves the head; the body
// segments follow it along the trail it lays, with the same small wave as the owner's, and while
// it eats it leaves munch holes with a chewing sound.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "game/player/SegmentTrail.h"
#include "game/remote/BaddyScript.h"

namespace eng {
class AudioClip;
class GameObject;
}  // namespace eng

namespace game {

class BaddyCaterpillarScript : public BaddyScript {
  public:
    static constexpr float kProbeLength = 5;
    static constexpr float kArrived = 1e-3f;

    int pSegCount = 10;
    // Trail spacing: the template sets it to its model's size, as the owner's template does.
    float pSegDist = 0.25f;
    std::vector<eng::Ref<eng::GameObject>> pSegments;
    SegmentTrail pSegPosList;
    float pWavePos = 0;
    float pChompTime = 0;
    std::int32_t pMunches = 0;  // munch holes made, for the snapshot
    std::vector<std::shared_ptr<eng::AudioClip>> pChompSounds;

    void InitBaddy(const eng::net::Hashtable& nData, bool nNew) override;
    void PaintMe() override;
    void Move() override;
    void OnDestroy() override;

    // The body for this frame: a munch when due, the trail and every segment's pose.
    void AnimateBody();

  private:
    void MakeBody();
    void Munch();
    std::vector<eng::Quaternion> facings_;
};

}  // namespace game
