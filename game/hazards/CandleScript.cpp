// A candle flame: flicker, the moth-like pull on a flying butterfly, and burning.
#include "game/hazards/CandleScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/GameScript.h"
#include "game/hud/GUIScript.h"
#include "game/player/ButterflyScript.h"
#include "game/player/GoodyScript.h"

namespace game {

namespace {
// Flicker runs once a frame and moves the light and the flame around the values Start stored,
// while PullAndBurn runs in the physics step and applies force and damage. The two share nothing
// but the flame's current position, so the burn and pull distances shift slightly with the
// flicker. PullAndBurn reads the creature through GoodyScript's statics, so a candle acts on the
// local creature alone.
constexpr const char* kBurnedReason = "...burned by the flame...";
}

// Both ends are cut off for a reason: at distance 0 there is no direction to normalise, and past
// 100 the factor would turn negative and push the butterfly away. At 50 units the force is 700 *
// (100 - 50) / 100 = 350.
eng::Vector3 CandleScript::PullAt(const eng::Vector3& offset) {
    const float distance = offset.magnitude();
    if (distance <= 0 || distance >= kPullReach) return eng::Vector3::zero();
    return -offset.normalized() * (kPullForce * (kPullReach - distance) / kPullReach);
}

void CandleScript::Start() {
    eng::Transform& me = transform();
    pStartPos = me.position();
    pLight = gameObject().GetComponent<eng::Light>();
    pStartIntensity = pLight ? pLight->intensity : 0;
    if (eng::Transform* plane = me.Find("Plane")) pFlamePlane = &plane->gameObject();
    if (eng::Camera* camera = eng::Camera::main()) pCam = &camera->gameObject();
    if (GameScript::gAndroid && pCandleDroidMat && me.parent())
        if (auto* renderer = me.parent()->gameObject().GetComponent<eng::MeshRenderer>())
            renderer->SetSharedMaterial(pCandleDroidMat);
}

void CandleScript::Update() {
    Flicker();
}

void CandleScript::FixedUpdate() {
    PullAndBurn();
}

void CandleScript::Flicker() {
    const auto t = static_cast<float>(eng::Time::time);
    if (pLight) pLight->intensity = pStartIntensity + eng::Mathf::PerlinNoise(t * 5, 0);
    // The offset is taken from the stored start position, not the current one, so the flicker
    // cannot add up and carry the flame away.
    transform().SetPosition(pStartPos - eng::Vector3(0, eng::Mathf::PerlinNoise(t * 4, 0), 0));
    if (!pCam) {
        // A camera made after the candle (the creature's) is picked up when it appears.
        if (eng::Camera* camera = eng::Camera::main()) pCam = &camera->gameObject();
    }
    if (pFlamePlane && pCam) {
        eng::Transform& plane = pFlamePlane->transform();
        const eng::Vector3 own = plane.eulerAngles();
        // Only the turn about the vertical axis follows the camera; the picture keeps its own tilt
        // and roll.
        plane.SetEulerAngles(eng::Vector3(own.x, pCam->transform().eulerAngles().y, own.z));
    }
}

void CandleScript::PullAndBurn() {
    const eng::Vector3 flame = transform().position();
    if (!GoodyScript::IsCloser(flame, kPullReach)) return;
    if (GameScript::gModus == "butterfly") {
        auto* butterfly = dynamic_cast<ButterflyScript*>(GoodyScript::gThis);
        if (butterfly && butterfly->pFlying && butterfly->pRB)
            butterfly->pRB->AddForce(PullAt(GoodyScript::gTrans->position() - flame));
    }
    // A creature already dead is left alone, so its killer and death reason are not overwritten
    // here.
    if (GoodyScript::IsCloser(flame, kBurnReach) && GoodyScript::gDead <= 0) {
        GoodyScript::Hurt(1);
        if (GoodyScript::gBurning < kBurningCap) {
            GoodyScript::gBurning += 1;
            GUIScript::gDeathReason = kBurnedReason;
            GoodyScript::gKiller = &gameObject();
        }
    }
}

}  // namespace game
