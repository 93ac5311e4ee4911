// GoodyScript: the local player's creature, whatever its kind. It reads keys and the phone touch
// pad, keeps life, death and respawn, switches between kinds, broadcasts the creature's state to
// the room and keeps the eight on-screen message lines. The kinds derive from it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"
#include "engine/net/Value.h"

namespace eng {
struct RaycastHit;
class Camera;
class GameObject;
class Transform;
class World;
}  // namespace eng

namespace game {

class ButterflyScript;
class CatepillarScript;

class GoodyScript : public eng::Component {
  public:
    static constexpr int kFeedbackLines = 8;

    // The on-screen touch pad (interface pixels, origin top-left).
    eng::Rect pJoyRect;

    static GoodyScript* gThis;
    static eng::Transform* gTrans;
    static eng::Ref<eng::GameObject> gCamObj;
    static eng::Ref<eng::Camera> gCam;
    static ButterflyScript* gButterfly;
    static CatepillarScript* gCaterpillar;
    static float gLives;
    static float gDead;
    // What the camera looks at while dead; the hazard that killed sets it.
    static eng::Ref<eng::GameObject> gKiller;
    static float gBurning;
    static float gFrame;
    static bool gLeft, gRight, gFwds, gBwds;
    static std::string gOldKey;
    static bool gTalkTog;
    static std::array<std::string, kFeedbackLines> gFeedback;
    static std::array<eng::Color, kFeedbackLines> gFeedbackColor;
    static float pMUSTime;
    static std::int32_t gMUSAllTime;
    static bool gMUSAll;
    static std::int32_t gOldUpvotes, gOldWing;
    static std::string gOldType;

    // Set by the sea while it exists: whether the creature is under water (no steering then).
    static std::function<bool()> gUnderWater;
    // Set by the shared brains: their keeper's pings, sent right before each state broadcast.
    static std::function<void()> gBeforeBroadcast;

    static void Hurt(float amount);
    // Where ReposMe can put the creature: every point under "Spawns" (depth-first), or "Spawns"
    // itself when it has none; empty without "Spawns".
    static std::vector<eng::Transform*> SpawnPoints(eng::World& world);
    static bool IsCloser(const eng::Vector3& position, float range);
    static void Feedback(const std::string& text, const eng::Color& colour);
    // Replaces the creature by one of another kind, one unit above where it was, with fireworks.
    static void ChangeModus(const std::string& kind);
    // Leaves the game: resets the core, destroys the creature, leaves the room.
    static void Die();
    static void CamShake(float amount);
    // The nearest surface straight below `from` within `length` that is not part of a local
    // creature (the one being replaced keeps its collider until it is gone). False when none.
    static bool SurfaceBelow(const eng::Vector3& from, float length, eng::RaycastHit& hit);
    // The pad for a screen of this size: side 0.35 H, 0.05 H in from the right and bottom edges.
    static eng::Rect JoyRectFor(float width, float height);
    // The first held key in priority order as a command token, or "".
    static std::string ReadCommandToken();

    static void ResetStatics();

    virtual void MovePhys() {}
    virtual void CamMovePhys() {}
    virtual void DoAnimations() {}
    virtual void Move() {}
    virtual void CamMove() {}
    // The state broadcast, every 1/gMUSSteps seconds while connected (reconnecting while not).
    virtual void GoodMUS();
    // GoodMUS's timing, counters and payload: the payload when a broadcast is due now.
    std::optional<eng::net::Hashtable> NextBroadcast();
    virtual eng::net::Hashtable& GoodMUSXtra(eng::net::Hashtable& nData) { return nData; }
    virtual void MakeLove(std::int32_t /*nID*/) {}
    // Moves to a spawn point and restores life. The flag is not used.
    virtual void ReposMe(bool nFlag);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  protected:
    void ReadInput();
    void ReadCommandKeys();
    void ReadMovementFlags();
    void ReadTouchPad();
    void RunDeathSequence();
    void Regenerate();
};

}  // namespace game
