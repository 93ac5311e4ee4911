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
#include "game/player/GoodyScript.h"

namespace game {

namespace {

// The head's renderer: on the head itself or on the model inside it.
eng::MeshRenderer* HeadRenderer(eng::GameObject& head) {
    if (auto* renderer = head.GetComponent<eng::MeshRenderer>()) return renderer;
    const auto all = head.GetComponentsInChildren<eng::MeshRenderer>();
    return all.empty() ? nullptr : all.front();
}

}  // namespace

void BaddyCaterpillarScript::InitBaddy(const eng::net::Hashtable& nData, bool nNew) {
    using namespace payload;
    if (const std::string* name = OptionalText(nData, key::name)) pName = *name;
    if (const std::string* uid = OptionalText(nData, key::uid)) pUID = *uid;
    // The kind is not set yet: a picture here is only kept, and shown once the full state comes.
    if (const std::string* img = OptionalText(nData, key::image)) StateChange(*img);
    if (Has(nData, key::posx)) pPos = Vector(nData, key::pos);
    if (Has(nData, key::rotx)) pRot = Rotation(nData, key::rot);
    pTarPos = pPos;
    pTarRot = pRot;
    pFullTime = 1.0f / MUSScript::gMUSSteps;
    pID = Int32(nData, key::id);
    if (const std::string* anim = OptionalText(nData, key::animation); anim && *anim != pAnimName)
        pAnimName = *anim;
    if (const std::string* type = OptionalText(nData, key::type)) pType = *type;
    pTrans->SetPosition(pPos);
    if (GoodyScript::gThis && nNew) GoodyScript::Feedback(pName + " has joined ", eng::Color::white());
    MUSScript::GetInfo(pID);
    MakeBody();
}

void BaddyCaterpillarScript::MakeBody() {
    pSegPosList.dist = pSegDist;
    pSegPosList.points = {pTrans->position()};
    auto* head = HeadRenderer(gameObject());
    eng::World& world = gameObject().world();
    for (int j = 0; j < pSegCount; ++j) {
        const eng::Vector3 at = pTrans->position() + pTrans->up() * (pSegDist * static_cast<float>(j));
        eng::GameObject* segment =
            GameScript::gCaterpillarSegment
                ? world.Instantiate(*GameScript::gCaterpillarSegment, at, eng::Quaternion::identity())
                : world.CreateObject("CaterpillarSegment");
        segment->transform().SetPosition(at);
        if (head)
            for (auto* renderer : segment->GetComponentsInChildren<eng::MeshRenderer>())
                renderer->SetSharedMaterial(head->material());
        // Placed in the world each frame, so not children of the head (see the local caterpillar).
        pSegments.emplace_back(segment);
        pSegPosList.points.push_back(at);
        facings_.push_back(eng::Quaternion::identity());
    }
}

void BaddyCaterpillarScript::OnDestroy() {
    for (auto& segment : pSegments)
        if (eng::GameObject* s = segment.Get()) s->world().Destroy(s);
    pSegments.clear();
    BaddyScript::OnDestroy();
}

void BaddyCaterpillarScript::Move() {
    Interpolate(true);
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
    if (GameScript::gMunchHole)
        gameObject().world().Instantiate(*GameScript::gMunchHole, hit.point + hit.normal * 0.1f,
                                         eng::Quaternion::FromToRotation(eng::Vector3::down(), hit.normal));
    ++pMunches;
    auto* sound = gameObject().GetComponent<eng::AudioSource>();
    if (sound && !pChompSounds.empty()) {
        sound->SetPitch(eng::Random::Range(0.5f, 2.0f));
        sound->SetClip(pChompSounds[static_cast<std::size_t>(
            eng::Random::Range(0, static_cast<int>(pChompSounds.size())))]);
        sound->Play();
    }
    pChompTime = 0;
}

void BaddyCaterpillarScript::AnimateBody() {
    if (!pAnimName.empty() && pChompTime > 0.1f) Munch();
    const eng::Vector3 head = pTrans->position();
    const eng::Vector3 point = head + pTrans->up() * SegmentTrail::WaveLift(pWavePos, pSegDist);
    const SegmentTrail::Step step = pSegPosList.Advance(point);
    if (step.laid) pChompTime = 1;
    if (step.into == 0) return;
    const float t = step.into / pSegDist;
    for (int k = 0; k < static_cast<int>(pSegments.size()); ++k) {
        eng::GameObject* segment = pSegments[static_cast<std::size_t>(k)].Get();
        if (!segment) continue;
        eng::Quaternion& facing = facings_[static_cast<std::size_t>(k)];
        pSegPosList.SegmentFacing(k, head, t, facing);
        segment->transform().SetPositionAndRotation(pSegPosList.SegmentPosition(k, t),
                                                    SegmentTrail::Shown(facing));
    }
}

void BaddyCaterpillarScript::PaintMe() {
    if (pType != "caterpillar") return;
    auto* head = HeadRenderer(gameObject());
    if (head) head->material()->SetMainTexture(pTexture);
    for (eng::Transform* child : pTrans->children()) {
        if (child->gameObject().name().find("utterfly") == std::string::npos) continue;
        if (auto* renderer = child->gameObject().GetComponent<eng::MeshRenderer>())
            if (auto material = renderer->sharedMaterial()) material->SetMainTexture(pTexture);
    }
    if (!head) return;
    for (auto& segment : pSegments)
        if (eng::GameObject* s = segment.Get())
            for (auto* renderer : s->GetComponentsInChildren<eng::MeshRenderer>())
                renderer->SetSharedMaterial(head->material());
}

}  // namespace game
