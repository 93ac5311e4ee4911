// The local caterpillar: the body trail each frame; the surface probe, bites, turning, gluing and
// crawling, and the camera each physics step.
#include "game/player/CatepillarScript.h"

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/net/Value.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/GameScript.h"
#include "game/hud/GUIScript.h"
#include "game/items/FlowerScript.h"
#include "game/net/GameProtocol.h"
#include "game/player/BlendedWing.h"
#include "game/player/CaterpillarBody.h"
#include "game/player/CreatureSkin.h"

namespace game {

namespace {

// The head's renderer: on the head itself or on the model inside it.
constexpr float kStickHeld = 0.5f;

// The flower a hit belongs to: on the hit part or one of its parents.
FlowerScript* FlowerOf(eng::GameObject* object) {
    for (eng::Transform* t = object ? &object->transform() : nullptr; t; t = t->parent())
        if (auto* flower = t->gameObject().GetComponent<FlowerScript>()) return flower;
    return nullptr;
}

}  // namespace

void CatepillarScript::Start() {
    GameScript::gModus = "caterpillar";
    gCaterpillar = this;
    pLeaf = 0;
    pMaxLeaf = 124;
    pHead = &transform();
    pSound = gameObject().GetComponent<eng::AudioSource>();
    if (auto picture = BlendedWing::Picture())
        if (auto* renderer = CaterpillarBody::HeadRenderer(gameObject()))
            renderer->material()->SetMainTexture(CreatureSkin::Caterpillar(picture));
    BlendedWing::Offer();

    eng::RaycastHit hit;
    if (SurfaceBelow(pHead->position(), kDropProbeLength, hit))
        pHead->SetPosition(hit.point + eng::Vector3(0, 1, 0));
    pMyNormal = pHead->up();
    MakeBody();
    pTurnSpeed = GameScript::gAndroid ? 1.0f : 5.0f;
    GUIScript::gCaterpillarBar = []() -> std::optional<GUIScript::LeafBar> {
        const CatepillarScript* me = gCaterpillar;
        if (!me || gThis != me) return std::nullopt;
        return GUIScript::LeafBar{me->pLeaf, me->pMaxLeaf, me->pAnimName == "eat"};
    };
}

void CatepillarScript::MakeBody() {
    CaterpillarBody::Make(gameObject(), pSegCount, pSegDist, pTrail, pSegments, facings_);
}

void CatepillarScript::OnDestroy() {
    CaterpillarBody::Destroy(pSegments);
    if (gCaterpillar == this) gCaterpillar = nullptr;
    BlendedWing::Withdraw();
    GoodyScript::OnDestroy();
}

// ---- Per frame ----------------------------------------------------------------------------------

void CatepillarScript::Move() {
    ReadController();
    const eng::Vector3 head = pHead->position();
    const eng::Vector3 point = head + pHead->up() * SegmentTrail::WaveLift(pWavePos, pSegDist);
    const SegmentTrail::Step step = pTrail.Advance(point);
    if (step.laid) pChompTime = 1;
    if (step.into == 0) return;
    CaterpillarBody::Place(pSegments, pTrail, head, step.into / pSegDist, facings_);
}

// A game controller's stick steers as the arrows do.
void CatepillarScript::ReadController() {
    if (gUnderWater && gUnderWater()) return;
    const float x = eng::Input::GetAxisRaw("Horizontal");
    const float y = eng::Input::GetAxisRaw("Vertical");
    gRight = gRight || x > kStickHeld;
    gLeft = gLeft || x < -kStickHeld;
    gFwds = gFwds || y > kStickHeld || eng::Input::GetKey(eng::KeyCode::JoystickButton0);
}

eng::net::Hashtable& CatepillarScript::GoodMUSXtra(eng::net::Hashtable& nData) {
    nData.Set(key::animation, pAnimName);
    return nData;
}

float CatepillarScript::Bite(FlowerScript* hit) {
    float foliage = kFirstBite;
    if (!pFlowerScript)
        pFlowerScript = hit;
    else
        foliage = pFlowerScript->pFoliage;
    const float eaten = 2 * foliage;
    pLeaf += eaten;
    ++pBites;
    return eaten;
}

// ---- Per physics step ---------------------------------------------------------------------------

void CatepillarScript::FixedUpdate() {
    // Replaced (a pupa, a respawn) but not yet gone: a further step this frame must not eat again
    // and replace the new creature as well.
    if (!pHead || gThis != this) return;
    // While dead only the camera runs on; the creature waits for its respawn.
    if (gDead <= 0 && GameScript::gState == "Play") {
        ProbeSurface();
        if (gThis != this) return;  // it has just become a pupa
        Steer();
        Glue();
    }
    CameraStep();
}

void CatepillarScript::ProbeSurface() {
    eng::Transform& me = *pHead;
    pAnimName.clear();
    eng::RaycastHit hit;
    onSurface_ = eng::Physics::Raycast(me.position(), -me.up(), hit, kProbeLength, eng::Physics::kAllLayers);
    surfaceDistance_ = onSurface_ ? hit.distance : 0;
    if (!onSurface_) {
        pSurfaceNormal = eng::Vector3::up();
        me.SetRotation(eng::Quaternion::Euler(0, me.eulerAngles().y, 0));
        return;
    }
    pSurfaceNormal = hit.normal;
    eng::GameObject* object = hit.gameObject();
    if (!object || !object->CompareTag("flower")) {
        pFlowerScript = nullptr;
        return;
    }
    pAnimName = "eat";
    if (pChompTime <= 0.1f) return;
    pChompTime = 0;
    if (GameScript::gMunchHole)
        gameObject().world().Instantiate(*GameScript::gMunchHole, hit.point + hit.normal * 0.1f,
                                         eng::Quaternion::FromToRotation(eng::Vector3::down(), hit.normal));
    if (pSound && !pChompSounds.empty()) {
        pSound->SetPitch(eng::Random::Range(0.5f, 2.0f));
        pSound->SetClip(pChompSounds[static_cast<std::size_t>(
            eng::Random::Range(0, static_cast<int>(pChompSounds.size())))]);
        pSound->Play();
    }
    Bite(FlowerOf(object));
    if (pLeaf > pMaxLeaf) ChangeModus("pupa");
}

// Turning and crawling work on the step's pose, which Glue() writes to the head once: every write
// of a moved body would make the next ray sync it into the physics again.
void CatepillarScript::Steer() {
    eng::Transform& me = *pHead;
    if (gLeft)
        pTurnSpeed = -kTurnDegrees;
    else if (gRight)
        pTurnSpeed = kTurnDegrees;
    else
        pTurnSpeed = pTurnSpeed + (0 - pTurnSpeed) * 0.1f;
    eng::Quaternion rotation = me.rotation() * eng::Quaternion::Euler(0, pTurnSpeed, 0);

    pMyNormal = pSurfaceNormal;
    const eng::Quaternion wanted = eng::Quaternion::LookRotation(
        eng::Vector3::Cross(rotation * eng::Vector3::right(), pMyNormal), pMyNormal);
    rotation = eng::Quaternion::Lerp(rotation, wanted, 0.1f);
    stepRotation_ = rotation;
    stepPosition_ = me.position();

    if (gFwds) {
        // A wall or stone ahead stops it as its body sphere would; a slope it can climb does not.
        const eng::Vector3 forward = rotation * eng::Vector3::forward();
        eng::RaycastHit ahead;
        const bool blocked =
            eng::Physics::Raycast(stepPosition_, forward, ahead, pRideHeight + kStep, eng::Physics::kAllLayers,
                                  eng::QueryTriggerInteraction::Ignore) &&
            eng::Vector3::Dot(ahead.normal, rotation * eng::Vector3::up()) < kBlockingSlope &&
            !FlowerOf(ahead.gameObject()) && !(ahead.gameObject() && ahead.gameObject()->CompareTag("flower"));
        if (!blocked) stepPosition_ += forward * kStep;
        pWavePos -= 0.2f;
    }
    if (pStartWalk > 0) {
        pStartWalk -= 0.1f;
        pWavePos -= 0.2f;
    }
}

// The head is a kinematic body: instead of a contact with the surface that the physics would solve
// every step, the probe's hit places it. It rides its sphere's radius above the surface, moved along
// its own up (the probe's line, so that a slope beginning under it cannot push it back off); with
// the surface further below, or none within the probe, it falls towards it, speeding up as the
// pressing force used to make it.
void CatepillarScript::Glue() {
    const float dt = eng::Time::fixedDeltaTime;
    const eng::Vector3 up = stepRotation_ * eng::Vector3::up();
    const float gap = onSurface_ ? surfaceDistance_ - pRideHeight : kProbeLength;
    float move = gap;  // along its own down: onto the ride height
    bool landed = true;
    if (gap > 0) {
        pFallSpeed = (pFallSpeed + kPress * dt) * (1 - kFallDrag * dt);
        const float fall = pFallSpeed * dt;
        // Levelled when nothing is below, so its own down is the world's.
        if (!onSurface_ || fall < gap) {
            move = fall;
            landed = false;
        }
    }
    if (landed) pFallSpeed = 0;
    pHead->SetPositionAndRotation(stepPosition_ - up * move, stepRotation_);
}

void CatepillarScript::CameraStep() {
    if (!gCamObj || gThis != this) return;
    eng::Transform& me = *pHead;
    eng::Transform& cam = gCamObj->transform();
    if (me.up().y > 0.1f) pCamUp += (me.up() - pCamUp) * 0.1f;
    const eng::Vector3 target = me.position() - me.forward() * 10 + pCamUp * 3;
    pOldCamTarPos = target;
    cam.SetPosition(cam.position() + (target - cam.position()) * 0.03f);
    cam.SetRotation(eng::Quaternion::Slerp(
        cam.rotation(), eng::Quaternion::LookRotation(me.position() - cam.position()), 0.56f));
}

}  // namespace game
