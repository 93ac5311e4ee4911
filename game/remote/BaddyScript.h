// BaddyScript: another player's creature as this client shows it. The static part is the registry
// of remote creatures; the instance part holds what every kind shares (identity, the received
// target pose, the silence timer, the wing picture) and the kinds derive from it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Registered.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace eng {
class Texture2D;
namespace net {
class Hashtable;
}
}  // namespace eng

namespace game {

class PHPScript;
class WWW;

class BaddyScript : public eng::Component {
  public:
    // The registry, in the order creatures were made. A creature whose object goes away without
    // RemoveMe (a scene load, a test's world reset) leaves it in its OnDestroy.
    static std::vector<BaddyScript*> gBaddies;

    static constexpr std::int32_t kNoAge = 2147483647;

    std::int32_t pID = 0;
    std::int32_t pTime = kNoAge;
    std::int32_t pUpvotes = 0;
    std::int32_t pWing = 0;
    std::int32_t pOldWing = 0;
    std::string pName;
    std::string pUID;
    std::string pType;
    eng::Vector3 pPos;
    eng::Vector3 pTarPos;
    eng::Quaternion pRot{0, 0, 0, 0};
    eng::Quaternion pTarRot{0, 0, 0, 0};
    float pMUSTime = 0;
    float pFullTime = 0;
    float pUpvoteTimer = 0;
    float pLoveTimer = 0;
    float pHotForYou = 0;
    eng::Vector3 pScreenPos;
    std::string pAnimName;
    eng::Transform* pTrans = nullptr;
    eng::Color pTeam = eng::Color::white();
    float pDead = 0;
    bool pBurning = false;
    // Sparkle bursts made at this creature for arriving wing pictures; lets a headless run tell that
    // a new picture was celebrated and not just swapped in.
    std::int32_t pFireworks = 0;
    std::shared_ptr<eng::Texture2D> pTexture;

    // The wing service (when the game has one): the identity last asked for, and the hash of the
    // picture it answered with (empty until one arrived).
    eng::Ref<PHPScript> PHP;
    std::string pRequestedUID;
    std::string pServiceWingHash;
    // Asks the service for this player's wing ("render" with pUID).
    void GetWing();
    void RenderReply(const WWW& nWWW);
    void PreSaveReply(const WWW& nWWW);
    void ImageGetReply(const WWW& nWWW);

    // Makes a remote creature of the payload's kind ("butterfly" for a missing or unknown kind) and
    // appends it. nNew announces a newcomer; a kind change passes false. Null (logged) when the
    // kind's template is missing.
    static BaddyScript* NewBaddy(const eng::net::Hashtable& nData, bool nNew);
    static BaddyScript* FindBaddy(std::int32_t nID);
    static std::int32_t GetBadNumber(std::int32_t nID);
    // Drops the first entry with nBaddy's number and destroys nBaddy's object at the end of the frame.
    static void RemoveMe(BaddyScript* nBaddy);
    static void ResetBaddies();
    // Smallest age stamp, the earlier on ties; none while nobody has sent an age.
    static BaddyScript* GetOldestBaddy();

    // A WHERE or SETINFO payload. A value that does not parse throws WireFormatError; the steps
    // before it stay applied.
    void NewStuff(const eng::net::Hashtable& nData);

    virtual void ChildAwake() {}
    virtual void UpdateWeapon(std::int32_t /*nWeapon*/) {}
    virtual void InitBaddy(const eng::net::Hashtable& /*nData*/, bool /*nNew*/) {}
    virtual void Talk() {}
    // A wing picture as base64 text. Text that is not base64, bytes that are not a PNG or JPEG, or
    // a picture above the image size limit change nothing (logged).
    virtual void StateChange(const std::string& nState);
    virtual void Upvote() {}
    virtual void PaintMe() {}
    virtual void Love(const std::string& /*nAnimationName*/) {}
    virtual void Move() {}
    virtual void Teleport(const eng::Vector3& nPos, const eng::Quaternion& nRot);
    virtual void ReposMe() {}
    virtual void Die() { RemoveMe(this); }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  protected:
    // The shared first step of every kind's Move: count the silence down and cover the fraction
    // min(frame time x sends per second, 1) of the way to the received pose.
    void Interpolate(bool nWithRotation);
    // Shared by the kinds' InitBaddy: applies a received wing shape to the model once per change.
    void ApplyWing(const eng::net::Hashtable& nData);
    // The InitBaddy of the kinds without a wing model (caterpillar, pupa): name, identity, picture,
    // pose, number, animation and kind from the first state, the arrival line (e.g. "has joined ")
    // for a newcomer, then a request for the full state.
    void InitFromFirstState(const eng::net::Hashtable& nData, bool nNew, const std::string& nArrival);

  private:
    std::string builtAs_;  // the kind whose template NewBaddy made this creature from
    // Every remote creature alive, listed or not (the camera's way round the plants leaves their
    // parts out without asking each part for its creature).
    eng::Registered<BaddyScript> registered_{this};
};

}  // namespace game
