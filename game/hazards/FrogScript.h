// FrogScript: a frog on the level's hop graph. On the brain keeper's client it picks the nearest
// living creature, hops node by node toward the node nearest to it, and there croaks or shoots its
// tongue, writing each choice into its brain; on every other client it takes target, hops and
// actions from the brain, so all players see the same frog. A tongue that reaches the local
// player's creature kills it.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Registered.h"
#include "engine/math/Vector3.h"
#include "game/hazards/TransformRef.h"

namespace eng {
class AudioClip;
class LineRenderer;
class Transform;
}  // namespace eng

namespace game {

class TheBrain;
class WayPoint;

class FrogScript : public eng::Component {
  public:
    static constexpr const char* kNeckPath = "GreenFrog_Root/COG/Spine1/Spine2/Spine3/Spine4_UpDown/chest/Neck";
    static constexpr const char* kDeathReason = "...a frog's dinner...";
    static constexpr float kHopSpeed = 130;
    static constexpr float kNearNode = 100;  // a target farther than this from every node is out of reach

    // The node nearest to the target of the frog that updated last.
    static WayPoint* gNearestWay;

    eng::Vector3 pPos;
    eng::Vector3 pAspect;
    eng::Vector3 pTargetAspect;
    eng::Vector3 pMom;
    float pFrame = 0;
    WayPoint* pLocation = nullptr;
    WayPoint* pDestination = nullptr;
    eng::Transform* pHead = nullptr;
    int pOldBrainID = 0;
    // The level sets the first target; the frog itself when there is none.
    TransformRef pTarget;
    TransformRef pEatTarget;
    float pMinHeight = 61;
    float pFrogTimer = 5;
    float pEatTimer = 0;
    float pInterestTimer = 0;
    eng::LineRenderer* pTongue = nullptr;
    bool pFollowTarget = false;
    std::shared_ptr<eng::AudioClip> pAudioChat;
    std::shared_ptr<eng::AudioClip> pAudioEat;
    TheBrain* pMyBrain = nullptr;
    std::string pEatStage = "out";
    // Seconds this copy still runs behind the keeper's frog on the current hop.
    float pCatchUp = 0;

    FrogScript() : registered_(this) {}

    void AnimPlay(const std::string& nAnimationName, float nSpeed);
    eng::Routine PingPongOnce(std::string nAnimationName);
    // One step of the tongue shot: out, catch the target, swallow.
    void Eat();

    // What the frog did last: 0 nothing yet, 1 tongue, 2 croak (the snapshot's "action").
    int LastAction() const { return lastAction_; }
    static const std::vector<FrogScript*>& All() { return eng::Registered<FrogScript>::All(); }
    static void ResetStatics();

    void Start() override;
    void Update() override;
    void LateUpdate() override;

  private:
    void PickTarget();
    // This frame's move toward the node ahead: the frog's step, longer while catching up.
    eng::Vector3 Step(const eng::Vector3& toNode, float dist);
    void ArriveAtNode(bool keeper);
    void FollowBrain(bool inReach);
    void HopTo(WayPoint* next);
    void ActionStep(bool keeper);
    void ShootTongue();
    void Croak();
    void PlayVoice(const std::shared_ptr<eng::AudioClip>& clip);
    void Face();
    void FinishSwallow();
    bool TargetIsLocalCreature() const;
    void SetCollider(bool on);

    int lastAction_ = 0;
    eng::Registered<FrogScript> registered_;
};

}  // namespace game
