// The frog's frame: pick or follow the target, hop over the graph, act at the target's node, and
// run the tongue shot.
#include "game/hazards/FrogScript.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationState.h"
#include "engine/anim/LineRenderer.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/core/GameScript.h"
#include "game/hazards/HazardSnapshot.h"
#include "game/hazards/TheBrain.h"
#include "game/hazards/WayPoint.h"
#include "game/hud/GUIScript.h"
#include "game/net/MUSScript.h"
#include "game/player/GoodyScript.h"
#include "game/remote/BaddyScript.h"

namespace game {

WayPoint* FrogScript::gNearestWay = nullptr;

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kEatSeconds = 0.3f;
constexpr float kTurnBeforeHop = 20;  // degrees
constexpr float kFacingCone = 45;     // degrees: the tongue and the head only reach this far
constexpr float kTongueReach = 100;
constexpr float kDefaultGround = 61;  // a level without a sea
constexpr float kMostCatchUp = 1;      // seconds: a copy later than this just hops along

void ListFrogs(nlohmann::json& hazards) {
    for (const FrogScript* frog : FrogScript::All()) {
        if (!frog->isActiveAndEnabled()) continue;
        const int id = frog->pMyBrain ? frog->pMyBrain->pBrainID : -1;
        const int* destination = frog->pDestination ? &frog->pDestination->pID : nullptr;
        const int* target = frog->pMyBrain && frog->pMyBrain->pTarget ? &frog->pMyBrain->pTargetID : nullptr;
        nlohmann::json entry =
            HazardSnapshot::Entry("frog", id, frog->transform().position(), destination, target, frog->LastAction());
        entry["location"] = frog->pLocation ? nlohmann::json(frog->pLocation->pID) : nlohmann::json();
        hazards.push_back(std::move(entry));
    }
}

}  // namespace

void FrogScript::ResetStatics() {
    gNearestWay = nullptr;
}

void FrogScript::Start() {
    HazardSnapshot::AddHazards("frog", &ListFrogs);
    pHead = transform().Find(kNeckPath);
    WayPoint::ResetWayPoints();
    pPos = transform().position();
    pLocation = pDestination = WayPoint::GetClosest(pPos, nullptr);
    if (pLocation) {
        const eng::Vector3 d = pLocation->pPos - pPos;
        pAspect = pTargetAspect = eng::Vector3(d.x, 0, d.z);
    }
    eng::Transform* first = pTarget ? pTarget.Get() : &transform();
    gNearestWay = WayPoint::GetClosest(first->position(), nullptr);
    eng::GameObject* sea = gameObject().world().Find("Sea");
    pMinHeight = sea ? sea->transform().position().y : kDefaultGround;
    // Croak and tongue move only the neck and what hangs from it, over whatever the body does.
    if (auto* animation = gameObject().GetComponent<eng::Animation>()) {
        const std::pair<const char*, int> layers[] = {{"frogchat", 5}, {"frogeat", 6}};
        for (const auto& [clip, layer] : layers)
            if (eng::AnimationState* state = animation->GetState(clip)) {
                state->SetLayer(layer);
                if (pHead) state->AddMixingTransform(*pHead, true);
            }
    }
    pTongue = pHead ? pHead->gameObject().GetComponent<eng::LineRenderer>() : nullptr;
    if (pTongue) pTongue->SetUseWorldSpace(true);
    pMyBrain = gameObject().GetComponent<TheBrain>();
}

void FrogScript::Update() {
    if (!pMyBrain || !pLocation || !pDestination) return;  // no brain or no graph: the frog sits
    TheBrain& brain = *pMyBrain;
    const bool keeper = TheBrain::IsKeeper();
    pFrame = eng::Time::deltaTime;
    if (!pTarget) pInterestTimer = 0;
    if (!keeper) {
        pTarget = brain.pTarget;
    } else if (pInterestTimer <= 0) {
        PickTarget();
    }
    if (!pTarget) pTarget = &transform();

    const eng::Vector3 d = pDestination->pPos - pPos;
    const float dist = d.magnitude();
    pMom = dist > 0 ? d / dist * pFrame * kHopSpeed : eng::Vector3::zero();
    const float hop = eng::Vector3::Distance(pLocation->pPos, pDestination->pPos);
    const float turn = eng::Vector3::Angle(pAspect, pTargetAspect);
    gNearestWay = WayPoint::GetClosest(pTarget->position(), nullptr);

    if (dist < pMom.magnitude() || dist == 0) {
        ArriveAtNode(keeper);
    } else {
        if (turn < kTurnBeforeHop) pPos += Step(d, dist);
        pTargetAspect = pMom.normalized();
        pFollowTarget = false;
    }

    // The hop's arc: half as high as the hop is long, landing at the ground's height.
    const float c = hop > 0 ? std::max(0.0f, 1 - dist / hop) : 0.0f;
    transform().SetPosition(eng::Vector3(pPos.x, pMinHeight + 0.5f * hop * std::sin(kPi * c), pPos.z));
    Face();

    if (pTongue) pTongue->SetPositionCount(2);
    if (pEatTimer > 0) {
        Eat();
        pEatTimer -= pFrame;
        // A shot whose time ran out mid-catch is swallowed now: otherwise its stage would carry
        // over and the next shot would end before it reached out.
        if (pEatTimer <= 0 && pEatStage != "out") FinishSwallow();
    } else {
        if (pTongue && pHead) {
            pTongue->SetPosition(0, pHead->position());
            pTongue->SetPosition(1, pHead->position());
        }
        if (TargetIsLocalCreature() && GoodyScript::gDead > 0)
            GoodyScript::gTrans->SetPosition(eng::Vector3(0, -1000000, 0));
    }
    if (pInterestTimer > 0) pInterestTimer -= pFrame;
    if (pOldBrainID != brain.pBrainID) {
        pInterestTimer = 0;
        pOldBrainID = brain.pBrainID;
    }
}

eng::Vector3 FrogScript::Step(const eng::Vector3& toNode, float dist) {
    if (pCatchUp <= 0) return pMom;
    // Twice the speed until the copy has made up the time it heard of the hop late, never past
    // the node.
    pCatchUp -= pFrame;
    const float length = std::min(2 * pMom.magnitude(), dist);
    return dist > 0 ? toNode / dist * length : eng::Vector3::zero();
}

void FrogScript::PickTarget() {
    const eng::Vector3 here = transform().position();
    eng::Transform* best = nullptr;
    std::int32_t bestID = 0;
    float bestDistance = 0;
    const auto consider = [&](eng::Transform* candidate, std::int32_t id) {
        const float distance = (candidate->position() - here).sqrMagnitude();
        if (best && !(distance < bestDistance)) return;
        best = candidate;
        bestID = id;
        bestDistance = distance;
    };
    if (GoodyScript::gTrans && GoodyScript::gDead <= 0) consider(GoodyScript::gTrans, GameScript::gID);
    for (BaddyScript* baddy : BaddyScript::gBaddies)
        if (baddy && baddy->pDead <= 0) consider(&baddy->transform(), baddy->pID);
    if (best) {
        pTarget = best;
        pMyBrain->pTarget = best;
        pMyBrain->pTargetID = bestID;
    }
    pInterestTimer = eng::Random::Range(5.0f, 25.0f);
}

void FrogScript::ArriveAtNode(bool keeper) {
    pLocation = pDestination;
    // On the node itself, not up to a step short of it: every copy then sets off from one point.
    pPos = pLocation->pPos;
    const bool inReach = eng::Vector3::Distance(gNearestWay->pPos, pTarget->position()) < kNearNode;
    if (!keeper) {
        FollowBrain(inReach);
        return;
    }
    if (inReach && pLocation == gNearestWay) {
        pFollowTarget = true;
        ActionStep(true);
        return;
    }
    WayPoint* next = inReach ? WayPoint::ReturnBestMove(pLocation, gNearestWay) : WayPoint::ReturnRandomMove(pLocation);
    const bool changed = next != pMyBrain->pDestination;
    pMyBrain->pDestination = next;
    if (changed) {
        pMyBrain->pDecidedAt = MUSScript::GetServerTime();
        pMyBrain->PingNow();
    }
    HopTo(next);
}

void FrogScript::FollowBrain(bool inReach) {
    WayPoint* next = pMyBrain->pDestination;
    // The keeper's frog has moved on: go where it went, whatever this copy makes of the target.
    if (next && next != pLocation) {
        // It set off when it chose this hop; this copy heard of it only now.
        const std::int32_t now = MUSScript::GetServerTime();
        const std::int32_t late = pMyBrain->pDecidedAt != 0 && now != 0 ? now - pMyBrain->pDecidedAt : 0;
        pCatchUp = std::clamp(static_cast<float>(late) / 1000.0f, 0.0f, kMostCatchUp);
        HopTo(next);
        return;
    }
    // It stands here too (or has said nothing yet): wait, and act when at the target's node.
    if (inReach && pLocation == gNearestWay) {
        pFollowTarget = true;
        ActionStep(false);
    }
}

void FrogScript::HopTo(WayPoint* next) {
    // A copy whose brain has not said where to go yet waits where it is.
    if (!next) return;
    pDestination = next;
    AnimPlay("frogjump", 1.2f);
    pFollowTarget = false;
}

void FrogScript::ActionStep(bool keeper) {
    TheBrain& brain = *pMyBrain;
    if (!keeper) {
        if (brain.pAction == 1) ShootTongue();
        if (brain.pAction == 2) Croak();
        if (brain.pAction != 0) brain.pAction = 0;
        return;
    }
    if (pFrogTimer >= 0) {
        pFrogTimer -= pFrame;
        return;
    }
    if (eng::Random::Range(0, 3) == 1) {
        const eng::Vector3 toTarget = pTarget->position() - transform().position();
        const eng::Vector3 from = pHead ? pHead->position() : transform().position();
        const eng::Vector3 ray = pTarget->position() - from;
        if (eng::Vector3::Angle(toTarget, transform().forward()) < kFacingCone &&
            eng::Physics::Raycast(from, ray.normalized(), kTongueReach)) {
            ShootTongue();
            brain.pAction = 1;
            brain.PingNow();
        }
    } else {
        Croak();
        brain.pAction = 2;
        brain.PingNow();
    }
    pFrogTimer = static_cast<float>(eng::Random::Range(1, 7));
}

void FrogScript::ShootTongue() {
    AnimPlay("frogeat", kEatSeconds);
    pEatTimer = kEatSeconds;
    pEatTarget = pTarget;
    PlayVoice(pAudioEat);
    lastAction_ = 1;
}

void FrogScript::Croak() {
    AnimPlay("frogchat", kEatSeconds);
    PlayVoice(pAudioChat);
    lastAction_ = 2;
}

void FrogScript::PlayVoice(const std::shared_ptr<eng::AudioClip>& clip) {
    auto* voice = gameObject().GetComponent<eng::AudioSource>();
    if (!voice || !clip) return;
    voice->SetClip(clip);
    voice->SetPitch(eng::Random::Range(0.5f, 1.5f));
    voice->Play();
}

void FrogScript::Face() {
    if (pFollowTarget) {
        const eng::Vector3 at = transform().position();
        const eng::Vector3 target = pTarget->position();
        const eng::Vector3 v = eng::Vector3(target.x, at.y, target.z) - at;
        if (v.sqrMagnitude() > 0)
            transform().SetRotation(eng::Quaternion::Slerp(transform().rotation(), eng::Quaternion::LookRotation(v),
                                                           eng::Time::deltaTime * 3));
        return;
    }
    // Straight back the way it came, the two directions are opposite and the turn between them has
    // no side; a frog could stand there turning nowhere. Start the turn a little to the right.
    if (eng::Vector3::Angle(pAspect, pTargetAspect) > 179)
        pAspect = eng::Quaternion::AngleAxis(2, eng::Vector3::up()) * pAspect;
    pAspect = eng::Vector3::Slerp(pAspect, pTargetAspect, pFrame * 5);
    transform().LookAt(transform().position() + eng::Vector3(pAspect.x, 0, pAspect.z), eng::Vector3::up());
}

void FrogScript::Eat() {
    if (pHead && pEatTarget) {
        const eng::Vector3 head = pHead->position();
        const eng::Vector3 v = pEatTarget->position() - head;
        const float reach = std::sin(pEatTimer * 3 * kPi);
        if (pTongue) {
            pTongue->SetPosition(0, head);
            pTongue->SetPosition(1, head + v.normalized() * reach * v.magnitude());
        }
    }
    if (pEatStage == "out") {
        if (pEatTimer < 0.15f) {
            if (TargetIsLocalCreature()) {
                GoodyScript::Hurt(1000);
                GoodyScript::gKiller = &gameObject();
                SetCollider(false);
                GUIScript::gDeathReason = kDeathReason;
            }
            pEatStage = "catch";
        }
    } else if (pEatStage == "catch") {
        if (pTarget && pHead)
            pTarget->SetPosition(eng::Vector3::Lerp(pTarget->position(), pHead->position(), 0.15f - pEatTimer));
        if (pEatTimer < 0.01f) pEatStage = "swallowed";
    } else if (pEatStage == "swallowed") {
        FinishSwallow();
    }
}

void FrogScript::FinishSwallow() {
    if (TargetIsLocalCreature()) {
        pInterestTimer = -1;
        SetCollider(true);
    }
    pEatTimer = 0;
    pEatStage = "out";
}

bool FrogScript::TargetIsLocalCreature() const {
    return GoodyScript::gTrans && pTarget.Get() == GoodyScript::gTrans;
}

void FrogScript::SetCollider(bool on) {
    if (auto* collider = gameObject().GetComponent<eng::Collider>()) collider->SetEnabled(on);
}

void FrogScript::AnimPlay(const std::string& nAnimationName, float nSpeed) {
    auto* animation = gameObject().GetComponent<eng::Animation>();
    if (!animation || !animation->GetState(nAnimationName)) return;
    animation->CrossFade(nAnimationName);
    animation->GetState(nAnimationName)->SetSpeed(nSpeed);
    StartCoroutine(PingPongOnce(nAnimationName));
}

eng::Routine FrogScript::PingPongOnce(std::string nAnimationName) {
    auto* animation = gameObject().GetComponent<eng::Animation>();
    eng::AnimationState* state = animation->GetState(nAnimationName);
    state->SetWrapMode(eng::WrapMode::PingPong);
    const float speed = state->speed();
    co_await eng::WaitSeconds{speed > 0 ? 2 * state->length() / speed : 0};
    animation->Stop();
}

void FrogScript::LateUpdate() {
    if (!pHead || !pTarget || !gNearestWay || pLocation != gNearestWay) return;
    const eng::Vector3 v = pTarget->position() - transform().position();
    if (eng::Vector3::Angle(v, transform().forward()) >= kFacingCone) return;
    // The model's neck bone faces the body's forward, so the look needs no extra quarter turn.
    pHead->SetRotation(eng::Quaternion::Slerp(pHead->rotation(), eng::Quaternion::LookRotation(v),
                                              eng::Time::deltaTime * 7));
}

}  // namespace game
