// The local caterpillar: the body trail each frame; the surface probe, bites, turning, gluing and
// crawling, and the camera each physics step.
#include "game/player/CatepillarScript.h"

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/net/Value.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/GameScript.h"
#include "game/hud/GUIScript.h"
#include "game/items/FlowerScript.h"
#include "game/net/GameProtocol.h"
#include "game/player/BlendedWing.h"
#include "game/player/CaterpillarBody.h"
#include "game/player/CaterpillarCrawl.h"
#include "game/player/CreatureSkin.h"

namespace game {

namespace {

// Runs the local player's caterpillar from its drop onto the ground until it has eaten enough to
// become a pupa. Each frame Move gathers the controls into the shared steering flags and draws the
// body along the trail; each physics step probes the surface, bites, steers by those flags and
// moves the camera. A bite needs pChompTime, which Move arms when the trail lays a point, so
// eating keeps pace with crawling. The probe must run before steering, which takes its surface
// normal and must not run once the creature has been replaced.
constexpr float kStickHeld = 0.5f;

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
    // The head is put one unit above the surface before MakeBody, so the body is built from where
    // the head really starts; a hit at height 2 puts it at 3.
    if (SurfaceBelow(pHead->position(), kDropProbeLength, hit))
        pHead->SetPosition(hit.point + eng::Vector3(0, 1, 0));
    pMyNormal = pHead->up();
    MakeBody();
    // Only a starting turn: Steer overwrites it while a side is held and otherwise lets it fade.
    pTurnSpeed = GameScript::gAndroid ? 1.0f : 5.0f;
    // The bar looks up gCaterpillar at each call instead of capturing this, so it shows nothing
    // once this caterpillar is destroyed or another creature has taken over.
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
    // Cleared only if it still points here, since a newer caterpillar may already have put itself
    // there in Start.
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
    // Arms the next bite; ProbeSurface sets it back to 0 when it bites, so there is at most one
    // bite per point laid.
    if (step.laid) pChompTime = 1;
    if (step.into == 0) return;
    CaterpillarBody::Place(pSegments, pTrail, head, step.into / pSegDist, facings_);
}

// A game controller's stick steers as the arrows do.
void CatepillarScript::ReadController() {
    if (gUnderWater && gUnderWater()) return;
    const float x = eng::Input::GetAxisRaw("Horizontal");
    const float y = eng::Input::GetAxisRaw("Vertical");
    // The flags are only raised here, never lowered, so a centred stick does not cancel a
    // direction another input has set.
    gRight = gRight || x > kStickHeld;
    gLeft = gLeft || x < -kStickHeld;
    gFwds = gFwds || y > kStickHeld || eng::Input::GetKey(eng::KeyCode::JoystickButton0);
}

eng::net::Hashtable& CatepillarScript::GoodMUSXtra(eng::net::Hashtable& nData) {
    nData.Set(key::animation, pAnimName);
    return nData;
}

// Adds twice the flower's foliage to the leaf bar and returns that amount. The first bite
// remembers the flower and counts kFirstBite; later ones use the remembered flower's pFoliage, so
// 3 adds 6. While a flower is remembered the argument is ignored, and ProbeSurface forgets it on
// touching something that is not a flower.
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
    }
    CameraStep();
}

void CatepillarScript::ProbeSurface() {
    // Emptied before any early return, so "eat" lasts only while the probe finds a flower;
    // GoodMUSXtra sends this name on.
    pAnimName.clear();
    crawl_.rideHeight = pRideHeight;
    eng::RaycastHit hit;
    const bool onSurface = crawl_.Probe(*pHead, hit);
    pSurfaceNormal = crawl_.surfaceNormal;
    if (!onSurface) return;
    eng::GameObject* object = hit.gameObject();
    if (!object || !object->CompareTag("flower")) {
        pFlowerScript = nullptr;
        return;
    }
    pAnimName = "eat";
    // Between bites the "eat" name stays set, but no hole, sound or leaf is added.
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
    Bite(CaterpillarCrawl::FlowerOf(object));
    // The bar must go past its maximum: exactly 124 is not yet enough. ChangeModus may replace
    // this creature, so it stays the last act here and FixedUpdate checks gThis right after.
    if (pLeaf > pMaxLeaf) ChangeModus("pupa");
}

void CatepillarScript::Steer() {
    // Left wins when both sides are held.
    if (gLeft)
        pTurnSpeed = -kTurnDegrees;
    else if (gRight)
        pTurnSpeed = kTurnDegrees;
    else
        pTurnSpeed = pTurnSpeed + (0 - pTurnSpeed) * 0.1f;
    pMyNormal = pSurfaceNormal;
    // Called even with a step of 0, so turning still works while standing.
    crawl_.Move(*pHead, pTurnSpeed, gFwds ? kStep : 0);
    if (gFwds) pWavePos -= 0.2f;
    if (pStartWalk > 0) {
        pStartWalk -= 0.1f;
        pWavePos -= 0.2f;
    }
}

void CatepillarScript::CameraStep() {
    if (!gCamObj || gThis != this) return;
    eng::Transform& me = *pHead;
    eng::Transform& cam = gCamObj->transform();
    // The camera's up follows by a tenth per step, and only while the back points somewhat
    // upwards; under a leaf it keeps its last value.
    if (me.up().y > 0.1f) pCamUp += (me.up() - pCamUp) * 0.1f;
    const eng::Vector3 target = me.position() - me.forward() * 10 + pCamUp * 3;
    pOldCamTarPos = target;
    // Moved before it is turned, so the look direction is taken from the new place; each step
    // covers 3% of the remaining way.
    cam.SetPosition(cam.position() + (target - cam.position()) * 0.03f);
    cam.SetRotation(eng::Quaternion::Slerp(
        cam.rotation(), eng::Quaternion::LookRotation(me.position() - cam.position()), 0.56f));
}

}  // namespace game
