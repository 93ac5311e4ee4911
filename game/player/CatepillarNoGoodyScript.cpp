// The stand-alone caterpillar: body, crawl, bites, camera and its title.
#include "game/player/CatepillarNoGoodyScript.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/math/Rect.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/GUI.h"
#include "game/player/CaterpillarBody.h"

namespace game {

// Runs a caterpillar that steers from the two input axes with no player or network behind it. Each
// physics step probes the surface, takes a bite if one is due, then turns and crawls the head and
// eases the camera after it. Each frame feeds the head's position, lifted by the crawl wave, to
// the trail and sets the body segments along it. The two loops meet in pChompTime, which Update
// arms when the trail lays a point and FixedUpdate spends on a bite, and in pWavePos, which
// FixedUpdate moves and Update reads.
bool CatepillarNoGoodyScript::Edible(const eng::RaycastHit& hit) {
    eng::GameObject* object = hit.gameObject();
    if (!object || !object->CompareTag("flower")) return false;
    auto* renderer = object->GetComponent<eng::MeshRenderer>();
    const auto material = renderer ? renderer->sharedMaterial() : nullptr;
    const auto picture = material ? material->mainTexture() : nullptr;
    if (!picture) return true;
    return picture->GetPixelBilinear(hit.textureCoord.x, hit.textureCoord.y).a > kClearAlpha;
}

void CatepillarNoGoodyScript::Start() {
    // Copied only here, so a later change of pRideHeight does not reach the crawl.
    crawl_.rideHeight = pRideHeight;
    CaterpillarBody::Make(gameObject(), pSegCount, pSegDist, pTrail, pSegments, facings_, pSegObj.get(), false);
}

void CatepillarNoGoodyScript::OnDestroy() {
    CaterpillarBody::Destroy(pSegments);
}

void CatepillarNoGoodyScript::Update() {
    eng::Transform& head = transform();
    const eng::Vector3 at = head.position();
    const SegmentTrail::Step step = pTrail.Advance(at + head.up() * SegmentTrail::WaveLift(pWavePos, pSegDist));
    if (step.laid) pChompTime = 1;
    // With no part of a segment gone since the last point there is nothing to shift, and the body
    // stays as it is.
    if (step.into == 0) return;
    CaterpillarBody::Place(pSegments, pTrail, at, step.into / pSegDist, facings_);
}

void CatepillarNoGoodyScript::FixedUpdate() {
    eng::Transform& head = transform();
    eng::RaycastHit hit;
    // Probe comes first in the condition so that it runs on every step, even when no bite is due.
    if (crawl_.Probe(head, hit) && pChompTime > 0.1f && Edible(hit)) {
        pChompTime = 0;
        ++pBites;
        if (pMunchHole)
            gameObject().world().Instantiate(*pMunchHole, hit.point + hit.normal * 0.1f,
                                             eng::Quaternion::FromToRotation(eng::Vector3::down(), hit.normal));
        auto* sound = gameObject().GetComponent<eng::AudioSource>();
        if (sound && !pChompSounds.empty()) {
            sound->SetPitch(eng::Random::Range(0.5f, 2.0f));
            sound->SetClip(pChompSounds[static_cast<std::size_t>(
                eng::Random::Range(0, static_cast<int>(pChompSounds.size())))]);
            sound->Play();
        }
    }
    const float turn = eng::Input::GetAxisRaw("Horizontal") * kTurnDegrees;
    const float ahead = eng::Input::GetAxisRaw("Vertical");
    // Pulling back gives 0, so it never crawls backwards; half forward gives 0.5 * 0.1 = 0.05 per
    // step.
    const float crawl = ahead > kAxisDeadZone ? ahead * kStep : 0;
    crawl_.Move(head, turn, crawl);
    if (crawl > 0) pWavePos -= 0.2f;
    // For about the first thirty steps (3 / 0.1) the wave runs even without input, and at double
    // pace while crawling.
    if (pStartWalk > 0) {
        pStartWalk -= 0.1f;
        pWavePos -= 0.2f;
    }
    CameraStep();
}

// Closer than the player's caterpillar's camera: 5 units behind and 1.5 above.
void CatepillarNoGoodyScript::CameraStep() {
    eng::Camera* camera = eng::Camera::main();
    if (!camera) return;
    eng::Transform& me = transform();
    eng::Transform& cam = camera->transform();
    // On a steep wall or upside down the last up direction is kept, so the camera does not swing
    // beneath the surface.
    if (me.up().y > 0.1f) pCamUp += (me.up() - pCamUp) * 0.1f;
    const eng::Vector3 target = me.position() - me.forward() * 5 + pCamUp * 1.5f;
    pOldCamTarPos = target;
    cam.SetPosition(cam.position() + (target - cam.position()) * 0.03f);
    cam.SetRotation(eng::Quaternion::Slerp(
        cam.rotation(), eng::Quaternion::LookRotation(me.position() - cam.position()), 0.56f));
}

void CatepillarNoGoodyScript::OnGUI() {
    using eng::GUI;
    using eng::Rect;
    const float h = static_cast<float>(eng::Screen::height);
    // Centred on the screen's height: at 768 high the picture runs from 128 to 640.
    if (pCoverTex) GUI::DrawTexture(Rect(-10, h / 2 - 256, 512, 512), pCoverTex);
    GUI::Label(Rect(10, 10, 300, 200), kLabel);
}

}  // namespace game
