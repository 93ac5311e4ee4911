// Pickups: the ground snap, the spin, popping for the room and growing back.
#include "game/items/PickUpScript.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/GameScript.h"
#include "game/net/MUSScript.h"
#include "game/player/GoodyScript.h"

namespace game {

// Runs the pickups of a level and their cycle of being taken and growing back. Start registers
// each one in gPickUps and derives its id from its position there, so an id names the same pickup
// for two players only if both started them in the same order. FixedUpdate spins an active pickup
// and calls DoMe when the creature is close, which tells the room and pops it here. Pops from the
// room arrive through PopAll.
std::vector<PickUpScript*> PickUpScript::gPickUps;

namespace {

constexpr float kRegrownScale = 0.1f;
constexpr float kSpinDegreesPerSecond = 90;
constexpr float kGrowRate = 5;

}  // namespace

void PickUpScript::ResetPickUps() {
    gPickUps.clear();
}

void PickUpScript::PopAll(const std::string& nID, bool nModus, eng::Transform& nCollector) {
    for (PickUpScript* pickup : gPickUps)
        if (pickup && pickup->pID == nID) pickup->Pop(nCollector, nModus);
}

void PickUpScript::Start() {
    pTrans = &transform();
    if (pISOnFloor) {
        eng::RaycastHit hit;
        // The height is snapped before pStartPos is stored, so a pickup grows back at its snapped
        // place.
        if (eng::Physics::Raycast(pTrans->position(), eng::Vector3::down(), hit) && !pAirDropped)
            pTrans->SetPosition(hit.point + eng::Vector3(0, kSnapAboveGround, 0));
    }
    pIcon = pTrans->Find("icon");
    if (eng::MeshRenderer* icon = IconRenderer())
        if (auto material = icon->material()) material->SetColor("_TintColor", eng::Color(1, 0.6f, 0, 0.5f));
    pTrans->Rotate(eng::Vector3(0, 0, static_cast<float>(eng::Random::Range(1, 180))), eng::Space::Self);
    pStartPos = pTrans->position();
    pStartScale = pTrans->localScale();
    gPickUps.push_back(this);
    // The entry was just added, so this is its own index: the third pickup becomes "_2".
    pID = "_" + std::to_string(gPickUps.size() - 1);
    MUSScript::gPickUpReceiver = &PopAll;
}

void PickUpScript::OnDestroy() {
    // The slot is emptied, not erased, because ids come from the list's size. After erasing one of
    // three, the next pickup would be given "_2" a second time.
    std::replace(gPickUps.begin(), gPickUps.end(), this, static_cast<PickUpScript*>(nullptr));
}

eng::MeshRenderer* PickUpScript::IconRenderer() const {
    return pIcon ? pIcon->gameObject().GetComponent<eng::MeshRenderer>() : nullptr;
}

void PickUpScript::ShowIcon(bool shown) {
    if (eng::MeshRenderer* icon = IconRenderer()) icon->SetEnabled(shown);
}

void PickUpScript::DoMe() {
    MUSScript::SubmitPickUp(pID, false);
    Pop(*pTrans, false);
}

// The timer is left alone, so another pop during the wait plays the sound again but does not
// lengthen it.
void PickUpScript::Pop(eng::Transform& /*nCollector*/, bool /*nModus*/) {
    GameScript::PlaySound(pAudioPickup, transform(), false);
    pActive = false;
}

void PickUpScript::FixedUpdate() {
    const float dt = eng::Time::fixedDeltaTime;
    if (pActive) {
        pTrans->Rotate(eng::Vector3(0, 0, kSpinDegreesPerSecond * dt), eng::Space::Self);
        if (GoodyScript::IsCloser(pTrans->position(), static_cast<float>(pDist))) DoMe();
        const float y = pTrans->localScale().y;
        if (y < pStartScale.y) {
            // Closes a share of the remaining gap each step: at 0.02 s that is a tenth, so a scale
            // of 0.1 on the way to 1 becomes 0.19.
            const float s = eng::Mathf::Lerp(y, pStartScale.y, dt * kGrowRate);
            pTrans->SetLocalScale(eng::Vector3(s, s, s));
            pTrans->SetPosition(pStartPos);
        }
        // Tested again because DoMe may just have popped the pickup, which then begins its wait in
        // this same step.
        if (pActive) return;
    }
    pTimer -= dt;
    if (pTimer < 0) {
        pActive = true;
        ShowIcon(true);
        pTrans->SetPosition(pStartPos);
        pTrans->SetLocalScale(eng::Vector3(kRegrownScale, kRegrownScale, kRegrownScale));
        pTimer = kRespawnSeconds;
    } else if (pTimer <= 2) {
        return;
    }
    // The factor applies to the current scale, so the shrinking builds up from step to step: 0.75
    // with 5 seconds left, 0.25 with 3. Once the height is under kRegrownScale the icon is hidden
    // instead.
    if (pTrans->localScale().y >= kRegrownScale)
        pTrans->SetLocalScale(pTrans->localScale() * ((pTimer - 2) * 0.25f));
    else
        ShowIcon(false);
}

}  // namespace game
