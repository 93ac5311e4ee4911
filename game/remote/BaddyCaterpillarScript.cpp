// The remote caterpillar: creation, the segment trail, munch holes and the picture.
#include "game/remote/BaddyCaterpillarScript.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/net/Value.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/GameScript.h"
#include "game/net/EventPayload.h"
#include "game/net/GameProtocol.h"
#include "game/net/MUSScript.h"
#include "game/player/CaterpillarBody.h"
#include "game/player/CreatureSkin.h"
#include "game/player/GoodyScript.h"

namespace game {

// Drives another player's caterpillar from received poses. InitBaddy reads the first state and
// then builds the segments; after that, Move brings the head closer to its target and AnimateBody
// lays trail points behind it and places the segments along them. A newly laid point also arms the
// next munch through pChompTime. The head's material is shared by the segments, so PaintMe colours
// the whole body through it.
void BaddyCaterpillarScript::InitBaddy(const eng::net::Hashtable& nData, bool nNew) {
    InitFromFirstState(nData, nNew, "has joined ");
    MakeBody();
}

void BaddyCaterpillarScript::MakeBody() {
    CaterpillarBody::Make(gameObject(), pSegCount, pSegDist, pSegPosList, pSegments, facings_);
}

// The base call takes the creature out of gBaddies; without it the list could keep a pointer to a
// destroyed object.
void BaddyCaterpillarScript::OnDestroy() {
    CaterpillarBody::Destroy(pSegments);
    BaddyScript::OnDestroy();
}

void BaddyCaterpillarScript::Move() {
    Interpolate(true);
    // Needs the head position Interpolate has just set. The wave phase moves on afterwards, so it
    // shows in the next frame.
    AnimateBody();
    if (pUpvoteTimer > 0) pUpvoteTimer -= eng::Time::deltaTime;
    // The smoothing only closes in on the received place, so "there" means within a hair of it: a
    // caterpillar that has stopped would otherwise ripple on the spot for ever.
    if (eng::Vector3::Distance(pTrans->position(), pTarPos) > kArrived) pWavePos -= 0.2f;
}

void BaddyCaterpillarScript::Munch() {
    eng::RaycastHit hit;
    if (!eng::Physics::Raycast(pTrans->position(), -pTrans->up(), hit, kProbeLength,
                               eng::Physics::kAllLayers))
        return;  // nothing below: tried again next frame
    // The hole sits 0.1 off the surface along its normal so the two do not flicker through each
    // other. A munch counts even when there is no hole template.
    if (GameScript::gMunchHole)
        gameObject().world().Instantiate(*GameScript::gMunchHole, hit.point + hit.normal * 0.1f,
                                         eng::Quaternion::FromToRotation(eng::Vector3::down(), hit.normal));
    ++pMunches;
    auto* sound = gameObject().GetComponent<eng::AudioSource>();
    if (sound && !pChompSounds.empty()) {
        sound->SetPitch(eng::Random::Range(0.5f, 2.0f));
        // The upper bound must be exclusive here, as the list size itself would index past the
        // end; the empty test above keeps the range valid.
        sound->SetClip(pChompSounds[static_cast<std::size_t>(
            eng::Random::Range(0, static_cast<int>(pChompSounds.size())))]);
        sound->Play();
    }
    // Disarms munching until AnimateBody lays another point and sets this to 1, which gives at
    // most one hole per laid point.
    pChompTime = 0;
}

void BaddyCaterpillarScript::AnimateBody() {
    // Tested before the trail advances, so a point laid in this frame is munched in the next one
    // at the earliest.
    if (!pAnimName.empty() && pChompTime > 0.1f) Munch();
    const eng::Vector3 head = pTrans->position();
    // With a spacing of 0.25 the lift is at most 0.125. Move shifts the phase by 0.2, or 0.16
    // radians, so one hump takes about 20 moving frames.
    const eng::Vector3 point = head + pTrans->up() * SegmentTrail::WaveLift(pWavePos, pSegDist);
    const SegmentTrail::Step step = pSegPosList.Advance(point);
    if (step.laid) pChompTime = 1;
    // Zero means the very first point was just laid or the head point is exactly on a step; the
    // segments keep their pose. Otherwise 0.1 into a 0.25 step gives the fraction 0.4.
    if (step.into == 0) return;
    CaterpillarBody::Place(pSegments, pSegPosList, head, step.into / pSegDist, facings_);
}

void BaddyCaterpillarScript::PaintMe() {
    if (pType != "caterpillar") return;
    auto* head = CaterpillarBody::HeadRenderer(gameObject());
    const auto skin = CreatureSkin::Caterpillar(pTexture);
    if (head && skin) head->material()->SetMainTexture(skin);
    for (eng::Transform* child : pTrans->children()) {
        if (child->gameObject().name().find("utterfly") == std::string::npos) continue;
        if (auto* renderer = child->gameObject().GetComponent<eng::MeshRenderer>())
            if (auto material = renderer->sharedMaterial()) material->SetMainTexture(pTexture);
    }
    // The segments borrow the head's material, so without a head there is nothing to give them.
    if (!head) return;
    for (auto& segment : pSegments)
        if (eng::GameObject* s = segment.Get())
            for (auto* renderer : s->GetComponentsInChildren<eng::MeshRenderer>())
                renderer->SetSharedMaterial(head->material());
}

}  // namespace game
