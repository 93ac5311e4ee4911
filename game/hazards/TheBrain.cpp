// The shared brains: keeper election, pings before the keeper's state broadcasts, and receiving.
#include "game/hazards/TheBrain.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/net/Value.h"
#include "game/core/GameScript.h"
#include "game/hazards/WayPoint.h"
#include "game/net/EventPayload.h"
#include "game/net/GameProtocol.h"
#include "game/net/MUSScript.h"
#include "game/player/GoodyScript.h"
#include "game/remote/BaddyScript.h"

namespace game {

// Keeps a list of started brains and copies the keeper's decisions to the other clients. Start
// registers a brain, installs the send and receive hooks and begins the repeated election. On the
// keeper, PingBrains or PingNow turns a brain into a payload; elsewhere ReceiveBrain finds the
// brain by number and FeedBrain unpacks it. Numbers come from the order of starting, so brains
// must start in the same order on every client.
std::int32_t TheBrain::gBrainKeeper = 0;
std::vector<TheBrain*> TheBrain::gBrains;

eng::Routine TheBrain::GetBrainRepeater() {
    for (;;) {
        GetBrain();
        co_await eng::WaitSeconds{2};
    }
}

void TheBrain::GetBrain() {
    // The local player is the first candidate, so a client with no remote players elects itself.
    // If player 3 here has stamp 100, a remote player 5 with 100 wins the tie, while a remote
    // player 2 with 100 does not.
    std::int32_t keeper = GameScript::gID;
    std::int32_t best = GameScript::gTime;
    for (const BaddyScript* baddy : BaddyScript::gBaddies) {
        // Stamps are whole seconds, so two players often share one. The player number settles a
        // tie the same way on every client; the order of the remote list differs between them.
        if (baddy && (baddy->pTime > best || (baddy->pTime == best && baddy->pID > keeper))) {
            keeper = baddy->pID;
            best = baddy->pTime;
        }
    }
    gBrainKeeper = keeper;
}

void TheBrain::PingBrain() const {
    MUSScript::SubmitBrain(PingPayload());
}

// Empty fields are left out rather than sent as zero; for destination, target and position
// FeedBrain reads a missing key as cleared.
eng::net::Hashtable TheBrain::PingPayload() const {
    eng::net::Hashtable data;
    data.Add(key::brain, WireEncoding::IntToString(pBrainID));
    if (pDestination) data.Add(key::brainWaypoint, WireEncoding::IntToString(pDestination->pID));
    if (pDestination && pDecidedAt != 0) data.Add(key::brainTime, WireEncoding::IntToString(pDecidedAt));
    if (pTarget) data.Add(key::brainTarget, WireEncoding::IntToString(pTargetID));
    // An all-zero position counts as unset, and the rotation travels only along with a position.
    if (!(pPos.x == 0 && pPos.y == 0 && pPos.z == 0)) {
        WireEncoding::VecToHash(data, pPos, key::brainPos);
        WireEncoding::VecToHash(data, pRot, key::brainRot);
    }
    if (pAction != 0) data.Add(key::brainAction, WireEncoding::IntToString(pAction));
    return data;
}

void TheBrain::FeedBrain(const eng::net::Hashtable& nData) {
    if (payload::Has(nData, key::brainWaypoint)) {
        if (WayPoint* node = WayPoint::FindByID(payload::TextInt(nData, key::brainWaypoint))) pDestination = node;
        pDecidedAt = payload::Has(nData, key::brainTime) ? payload::TextInt(nData, key::brainTime) : 0;
    } else {
        pDestination = nullptr;
    }
    if (payload::Has(nData, key::brainTarget)) {
        pTargetID = payload::TextInt(nData, key::brainTarget);
        // The same number means a different object on each client: the chosen player's own client
        // points at its local creature, the others at their remote copy.
        if (pTargetID == GameScript::gID) {
            pTarget = GoodyScript::gTrans;
        } else if (BaddyScript* baddy = BaddyScript::FindBaddy(pTargetID)) {
            pTarget = &baddy->transform();
        }
    } else {
        pTarget = nullptr;
    }
    if (payload::Has(nData, std::string(key::brainPos) + "x")) {
        pPos = payload::Vector(nData, key::brainPos);
        pRot = payload::Vector(nData, key::brainRot);
    } else {
        pPos = pRot = eng::Vector3::zero();
    }
    if (payload::Has(nData, key::brainAction)) pAction = payload::TextInt(nData, key::brainAction);
}

// Clearing both lists restarts numbering at 1, since brains and waypoints take their number from
// the list size.
void TheBrain::ResetBrains() {
    gBrains.clear();
    WayPoint::gWaypointIDs.clear();
}

void TheBrain::ResetStatics() {
    ResetBrains();
    gBrainKeeper = 0;
    WayPoint::ResetStatics();
}

bool TheBrain::IsKeeper() {
    // Before any election the keeper is 0, so a client whose own number is still 0 already counts
    // as keeper.
    return gBrainKeeper == GameScript::gID;
}

void TheBrain::PingBrains() {
    if (!IsKeeper() || !MUSScript::gMUSConnected) return;
    for (const TheBrain* brain : gBrains)
        if (brain->pBrainID >= 0) brain->PingBrain();
}

void TheBrain::PingNow() const {
    if (IsKeeper() && MUSScript::gMUSConnected && pBrainID >= 0) PingBrain();
}

void TheBrain::ReceiveBrain(const eng::net::Hashtable& nData) {
    const int id = payload::TextInt(nData, key::brain);
    for (TheBrain* brain : gBrains)
        if (brain->pBrainID == id) brain->FeedBrain(nData);
}

void TheBrain::Start() {
    gBrains.push_back(this);
    // Taken after the push, so the first brain gets 1; the default -1 marks one that has not
    // started and is not sent.
    pBrainID = static_cast<int>(gBrains.size());
    // The state send and the event dispatch reach the brains through these two hooks.
    GoodyScript::gBeforeBroadcast = &TheBrain::PingBrains;
    MUSScript::gBrainReceiver = &TheBrain::ReceiveBrain;
    StartCoroutine(GetBrainRepeater());
}

void TheBrain::OnDestroy() {
    // The list holds raw pointers that PingBrains and ReceiveBrain follow unchecked, so a brain
    // must leave it before it is gone.
    gBrains.erase(std::remove(gBrains.begin(), gBrains.end(), this), gBrains.end());
}

}  // namespace game
