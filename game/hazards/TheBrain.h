// TheBrain: the shared record of what one hunting creature of the level is doing. One client, the
// brain keeper, decides and sends every brain to the room before each state broadcast of its
// creature; every other client overwrites its copy with what arrives. Every client elects the
// keeper on its own every 2 seconds from the players' age stamps, so all come to the same answer.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/net/Value.h"
#include "game/hazards/TransformRef.h"

namespace game {

class WayPoint;

class TheBrain : public eng::Component {
  public:
    static std::int32_t gBrainKeeper;
    static std::vector<TheBrain*> gBrains;

    int pBrainID = -1;
    eng::Vector3 pPos;
    eng::Vector3 pRot;
    WayPoint* pDestination = nullptr;
    TransformRef pTarget;
    std::int32_t pTargetID = 0;
    int pAction = 0;
    // Server milliseconds at which the keeper chose pDestination; 0 when not known. A copy that
    // learns of a hop late uses it to catch up.
    std::int32_t pDecidedAt = 0;

    // Runs GetBrain now and then every 2 seconds, for as long as the brain lives.
    eng::Routine GetBrainRepeater();
    // Elects the keeper: the player with the greatest age stamp; on equal stamps the greater
    // player number.
    static void GetBrain();
    // Raises this brain as event 29 (PingPayload); the brain itself stays as it is.
    void PingBrain() const;
    eng::net::Hashtable PingPayload() const;
    // Overwrites this brain with a received event 29: destination, target, position, action.
    void FeedBrain(const eng::net::Hashtable& nData);
    static void ResetBrains();
    // ResetBrains, no keeper and no graph: a test's fresh start.
    static void ResetStatics();

    static bool IsKeeper();
    // The state send's part: on the keeper, every started brain is pinged.
    static void PingBrains();
    // A decision the others should follow at once (a new hop, an action): pinged now, on the
    // keeper while connected, besides the pings before each state send.
    void PingNow() const;
    // The dispatcher's part: every brain with the payload's number takes it.
    static void ReceiveBrain(const eng::net::Hashtable& nData);

    void Start() override;
    void OnDestroy() override;
};

}  // namespace game
