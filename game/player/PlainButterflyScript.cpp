// The plain butterfly: steering by the movement flags, the animation name and a trailing camera.
#include "game/player/PlainButterflyScript.h"

#include <algorithm>

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/net/Value.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/GameScript.h"
#include "game/net/GameProtocol.h"

namespace game {

// Turns the shared movement flags into a turn and a glide each frame, and names the animation that
// is played here and broadcast to the room. Start measures the model once, with 1 as the smallest
// size, and the camera distances scale with it. The camera moves in LateUpdate, after the creature
// has taken its step.
void PlainButterflyScript::Start() {
    GameScript::gModus = "butterfly";
    for (eng::MeshRenderer* renderer : gameObject().GetComponentsInChildren<eng::MeshRenderer>()) {
        const eng::Vector3 e = renderer->bounds().extents;
        size_ = std::max({size_, e.x, e.y, e.z});
    }
}

void PlainButterflyScript::Move() {
    // Opposite keys cancel out, which also makes the animation idle.
    const float turn = (gRight ? 1.0f : 0.0f) - (gLeft ? 1.0f : 0.0f);
    const float ahead = (gFwds ? 1.0f : 0.0f) - (gBwds ? 1.0f : 0.0f);
    // Turning comes before the step, so the step follows the new heading. A frame of 0.02 seconds
    // turns 1.8 degrees and moves 0.12 units.
    transform().Rotate(eng::Vector3::up(), turn * kTurnSpeed * gFrame, eng::Space::World);
    transform().Translate(eng::Vector3(0, 0, ahead * kSpeed * gFrame), eng::Space::Self);
    pAnimName = (turn != 0 || ahead != 0) ? "flap1" : "idle";
}

void PlainButterflyScript::DoAnimations() {
    // A model without this animation keeps what it is playing.
    if (auto* anim = gameObject().GetComponent<eng::Animation>(); anim && anim->GetState(pAnimName))
        anim->CrossFade(pAnimName);
}

void PlainButterflyScript::CamMove() {
    // While dead, the camera belongs to the death sequence, which aims it at the killer.
    if (!gCamObj || gThis != this || gDead > 0) return;
    eng::Transform& cam = gCamObj->transform();
    // For a size of 2 the camera sits 7 units behind and 2.4 above.
    cam.SetPosition(transform().position() - transform().forward() * (kCameraBackSizes * size_) +
                    eng::Vector3(0, kCameraUpSizes * size_, 0));
    cam.LookAt(transform().position(), eng::Vector3::up());
}

eng::net::Hashtable& PlainButterflyScript::GoodMUSXtra(eng::net::Hashtable& nData) {
    nData.Set(key::animation, pAnimName);
    return nData;
}

}  // namespace game
