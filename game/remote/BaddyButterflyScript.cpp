// The remote butterfly: creation from a payload, wing picture painting, animation from the received
// name, love gestures and flames.
#include "game/remote/BaddyButterflyScript.h"

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationState.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/net/Value.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/net/EventPayload.h"
#include "game/net/GameProtocol.h"
#include "game/net/MUSScript.h"
#include "game/player/GoodyScript.h"

namespace game {

namespace {

// How the root's wing clip and the body follow each received animation name.
struct AnimRow {
    // Serves both as the received animation name and as the clip name on the root's wings, so the
    // two must stay the same word.
    const char* name;
    float wingSpeed;
    eng::WrapMode wingWrap;
    enum class Body { Fly, Walk, Idle } body;
};

// Names are matched exactly and none repeats. A received name that is not listed changes nothing,
// so wings and body carry on with what they last played.
constexpr AnimRow kAnimTable[] = {
    {"flaprise", 8, eng::WrapMode::PingPong, AnimRow::Body::Fly},
    {"flap1", 8, eng::WrapMode::PingPong, AnimRow::Body::Fly},
    {"glidedown", 6, eng::WrapMode::PingPong, AnimRow::Body::Fly},
    {"walk", 2, eng::WrapMode::PingPong, AnimRow::Body::Walk},
    {"idle", 0.1f, eng::WrapMode::Loop, AnimRow::Body::Idle},
    {"paint", 2, eng::WrapMode::ClampForever, AnimRow::Body::Idle},
};

// Only adjusts the clip; starting it is left to the caller's CrossFade. A model without that clip
// is passed over silently.
void SetClip(eng::Animation& anim, const char* name, float speed, eng::WrapMode wrap) {
    if (eng::AnimationState* state = anim.GetState(name)) {
        state->SetSpeed(speed);
        state->SetWrapMode(wrap);
    }
}

// Reads the shared material, so the test itself gives no renderer a copy of its own. Leaving out
// the first letter lets the search match both "Butterfly" and "butterfly".
bool IsWingRenderer(eng::MeshRenderer& renderer) {
    const auto material = renderer.sharedMaterial();
    return material && material->name.find("utterfly") != std::string::npos;
}

}  // namespace

// Reads the first payload into a fresh butterfly. A picture in it is decoded into pTexture before
// the body is found and the type is set, so PaintMe cannot show it yet; FindModelParts, called
// near the end, puts that texture on the model whatever the type.
void BaddyButterflyScript::InitBaddy(const eng::net::Hashtable& nData, bool nNew) {
    using namespace payload;
    if (const std::string* name = OptionalText(nData, key::name)) pName = *name;
    if (const std::string* uid = OptionalText(nData, key::uid)) pUID = *uid;
    if (Has(nData, key::posx)) pPos = Vector(nData, key::pos);
    if (Has(nData, key::rotx)) pRot = Rotation(nData, key::rot);
    // The targets start at the pose itself, so the first Move does not glide in from somewhere
    // else.
    pTarPos = pPos;
    pTarRot = pRot;
    pFullTime = 1.0f / MUSScript::gMUSSteps;
    pID = Int32(nData, key::id);
    if (const std::string* img = OptionalText(nData, key::image)) StateChange(*img);
    // Shape 1 stands when the payload names no wing, since ApplyWing then returns without touching
    // pWing.
    pWing = 1;
    ApplyWing(nData);
    if (const std::string* anim = OptionalText(nData, key::animation); anim && *anim != pAnimName)
        pAnimName = *anim;
    if (const std::string* type = OptionalText(nData, key::type)) pType = *type;
    pTrans->SetPosition(pPos);
    // NewStuff passes false when it rebuilds a creature for a new kind, so a change of kind is not
    // announced as an arrival.
    if (GoodyScript::gThis && nNew) GoodyScript::Feedback(pName + " has joined ", eng::Color::white());
    FindModelParts();
    MUSScript::GetInfo(pID);
}

void BaddyButterflyScript::FindModelParts() {
    if (eng::Transform* body = pTrans->Find("butterflybody")) {
        pBodyAnim = body->gameObject().GetComponent<eng::Animation>();
        // The same name occurs twice in the model: the outer object carries the animation, its
        // child the mesh.
        if (eng::Transform* mesh = body->Find("butterflybody"))
            pBodyRenderer = mesh->gameObject().GetComponent<eng::MeshRenderer>();
    }
    // The body gets its own material, so painting one player's butterfly leaves the others alone.
    if (pBodyRenderer && pBodyRenderer->sharedMaterial())
        pBodyRenderer->material()->SetTexture("_MainTex", pTexture);
    PaintWings();
    if (eng::Transform* flame = pTrans->Find("flamebody")) {
        pBurnParticles = flame->gameObject().GetComponent<eng::ParticleSystem>();
        // Starts the flames switched off; ShowFlames lights them once pBurning is set.
        if (pBurnParticles) pBurnParticles->Stop();
        pBurnWav = flame->gameObject().GetComponent<eng::AudioSource>();
    }
}

void BaddyButterflyScript::PaintWings() {
    // Goes through the root's direct children. The body mesh lies one level deeper and is painted
    // separately.
    for (eng::Transform* child : pTrans->children()) {
        auto* renderer = child->gameObject().GetComponent<eng::MeshRenderer>();
        // Each wing takes its own material copy for the same reason as the body.
        if (renderer && IsWingRenderer(*renderer)) renderer->material()->SetTexture("_MainTex", pTexture);
    }
}

// Sets the texture again even if it was set before, because ImageGetReply can replace the pTexture
// object and the materials would keep the old one.
void BaddyButterflyScript::PaintMe() {
    if (pType != "butterfly") return;
    if (pBodyRenderer && pBodyRenderer->sharedMaterial())
        pBodyRenderer->material()->SetTexture("_MainTex", pTexture);
    PaintWings();
}

// Interpolate comes first because it also counts down pMUSTime, which Update checks right after
// Move to find silent players.
void BaddyButterflyScript::Move() {
    Interpolate(true);
    AnimateFromName();
    CountDownTimers();
    ShowFlames();
}

// Runs each frame from the last name received, so the clip settings are applied again and again,
// not just when the name changes.
void BaddyButterflyScript::AnimateFromName() {
    const AnimRow* row = nullptr;
    for (const AnimRow& r : kAnimTable)
        if (pAnimName == r.name) row = &r;
    if (!row) return;
    // Looked up once and kept; while the root has no animation player, the search is repeated on
    // the next call.
    if (!wingAnim_) wingAnim_ = eng::Ref<eng::Animation>(gameObject().GetComponent<eng::Animation>());
    if (eng::Animation* wings = wingAnim_.Get()) {
        SetClip(*wings, row->name, row->wingSpeed, row->wingWrap);
        wings->CrossFade(row->name);
    }
    if (!pBodyAnim) return;
    switch (row->body) {
        case AnimRow::Body::Fly:
            SetClip(*pBodyAnim, "bfly", 1, eng::WrapMode::Once);
            pBodyAnim->CrossFade("bfly");
            break;
        case AnimRow::Body::Walk:
            SetClip(*pBodyAnim, "bwalk", 0.1f, eng::WrapMode::Loop);
            pBodyAnim->CrossFade("bwalk");
            break;
        // Goes through AnimPlay instead of SetClip, so the idle body clip is handed to gestures_
        // like a love gesture. "paint" lands here too: its wings run at speed 2 and hold their
        // last pose while the body idles.
        case AnimRow::Body::Idle:
            AnimPlay("bidle", 1);
            break;
    }
}

void BaddyButterflyScript::CountDownTimers() {
    const float frame = eng::Time::deltaTime;
    // A timer may end slightly below zero and then rests there: 0.01 less a frame of 0.016 gives
    // -0.006. Test for > 0, not for == 0.
    for (float* timer : {&pUpvoteTimer, &pLoveTimer, &pHotForYou})
        if (*timer > 0) *timer -= frame;
}

void BaddyButterflyScript::ShowFlames() {
    if (!pBurnParticles) return;
    // Comparing the wish with what is playing makes this act on changes, so the sound is not
    // restarted each frame while the player burns.
    if (pBurning && !pBurnParticles->isPlaying()) {
        pBurnParticles->Play();
        if (pBurnWav) pBurnWav->Play();
    } else if (!pBurning && pBurnParticles->isPlaying()) {
        pBurnParticles->Stop();
        if (pBurnWav) pBurnWav->Stop();
    }
}

void BaddyButterflyScript::AnimPlay(const std::string& nAnimationName, float nSpeed) {
    eng::AnimationState* state = pBodyAnim ? pBodyAnim->GetState(nAnimationName) : nullptr;
    // Without a body or without that clip the gesture is dropped, and the body keeps its current
    // clip.
    if (!state) return;
    pBodyAnim->CrossFade(nAnimationName);
    state->SetSpeed(nSpeed);
    gestures_.PingPongOnce(*this, *pBodyAnim, *state);
}

}  // namespace game
