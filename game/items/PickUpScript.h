// PickUpScript: a spinning icon of the level. Coming within reach pops it for the whole room; it
// shrinks away and grows back at its spot six seconds later. Every pickup registers itself in one
// list, and its id is its place in that list, the same on every client of the same level.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace eng {
class AudioClip;
class MeshRenderer;
class Transform;
}  // namespace eng

namespace game {

class PickUpScript : public eng::Component {
  public:
    static constexpr float kRespawnSeconds = 6;
    static constexpr float kSnapAboveGround = 4;

    // In registration order; an entry whose object went away without a reset is null, so later ids
    // keep their places.
    static std::vector<PickUpScript*> gPickUps;
    static void ResetPickUps();
    // Pops every pickup with this id (a received pickup event).
    static void PopAll(const std::string& nID, bool nModus, eng::Transform& nCollector);

    bool pISOnFloor = true;
    bool pAirDropped = false;
    std::shared_ptr<eng::AudioClip> pAudioPickup;
    std::int32_t pDist = 10;
    bool pActive = true;
    float pTimer = kRespawnSeconds;
    eng::Transform* pIcon = nullptr;
    eng::Vector3 pStartPos;
    eng::Vector3 pStartScale;
    eng::Transform* pTrans = nullptr;
    std::string pID;

    // This player took it: tell the room, then pop.
    void DoMe();
    // Sound at the pickup; inactive until it grows back. The flag is not used.
    void Pop(eng::Transform& nCollector, bool nModus);

    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

  private:
    void ShowIcon(bool shown);
    eng::MeshRenderer* IconRenderer() const;
};

}  // namespace game
