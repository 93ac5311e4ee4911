// The local butterfly: per-frame burning, nectar and clips; per physics step the tile wrap, the ground
// probe, flight or walking, and the camera.
#include "game/player/ButterflyScript.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animation.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/net/Value.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "game/core/GameScript.h"
#include "game/core/GameTile.h"
#include "game/items/FlowerScript.h"
#include "game/net/GameProtocol.h"
#include "game/net/MUSScript.h"

namespace game {

// Hooks into the rest of the game. Each is tested before it is called, so one that is not set is
// simply skipped.
ButterflyScript::Links ButterflyScript::gLinks;

namespace {

constexpr float kRadToDeg = 57.29578f;
// Drag set every step while flying or walking.
constexpr float kDrag = 0.8f;
constexpr float kAngularDrag = 5;
// Below this squared speed the butterfly counts as slow (gentle sink, half lift).
constexpr float kSlowSpeedSqr = 30;
// Sideways damping only up to this squared speed.
constexpr float kDampedSpeedSqr = 1000;
constexpr float kForwardForce = 800;
constexpr float kBackwardForce = 8;
constexpr float kWingLift = 700;
// The walking turn and step per physics step.
constexpr float kWalkTurnDegrees = 1.2f;
constexpr float kWalkStep = 0.2f;
// Share of the speed along the surface a landed butterfly loses each physics step.
constexpr float kLandingGrip = 0.3f;
// How far beyond its body's radius the surface may be for the feet to hold.
constexpr float kGripReach = 0.75f;
// Alpha below which a "Tree" surface (a leaf's cut-out) lets the butterfly through.
constexpr float kSeeThroughAlpha = 0.05f;
// Stick deflection that counts as a held direction.
constexpr float kStickHeld = 0.5f;

// The heading with its pitch removed: right (1, 0, 0) crossed with up gives (0, 0, 1). Thrust
// along it stays level however far the nose is tilted.
eng::Vector3 Horizontal(const eng::Transform& t) {
    return eng::Vector3::Cross(t.right(), eng::Vector3::up()).normalized();
}

// The texel under a ray hit on a "Tree" surface is see-through (a hole in a leaf picture).
bool HitsSeeThrough(const eng::RaycastHit& hit) {
    eng::GameObject* object = hit.gameObject();
    if (!object || !object->CompareTag("Tree")) return false;
    auto* renderer = object->GetComponent<eng::MeshRenderer>();
    // Anything missing on the way to the texture counts as solid, so the butterfly lands on it.
    if (!renderer || !renderer->sharedMaterial()) return false;
    const auto texture = renderer->sharedMaterial()->mainTexture();
    if (!texture) return false;
    // Turns the 0..1 texture coordinate into a texel: 0.5 on a picture 256 wide gives column 128.
    const int x = static_cast<int>(hit.textureCoord.x * static_cast<float>(texture->width()));
    const int y = static_cast<int>(hit.textureCoord.y * static_cast<float>(texture->height()));
    return texture->GetPixel(x, y).a < kSeeThroughAlpha;
}

}  // namespace

void ButterflyScript::Awake() {
    GoodyScript::Awake();
    // Lets Flap be triggered by its message name.
    OnMessage("Flap", [this] { Flap(); });
}

void ButterflyScript::Start() {
    GameScript::gModus = "butterfly";
    gButterfly = this;
    pFlapSpeed = 8;
    turnSpeed = GameScript::gAndroid ? 4.0f : 8.0f;
    pWingAnim = gameObject().GetComponent<eng::Animation>();
    if (pWingAnim) {
        if (auto* flap = pWingAnim->GetState("flap1")) flap->SetSpeed(pFlapSpeed);
    }
    pSound = gameObject().GetComponent<eng::AudioSource>();
    pMyNormal = transform().up();
    if (eng::Transform* flame = transform().Find("flamebody")) {
        pBurnParticles = flame->gameObject().GetComponent<eng::ParticleSystem>();
        if (pBurnParticles) pBurnParticles->Stop();
        pBurnWav = flame->gameObject().GetComponent<eng::AudioSource>();
    }
    GameScript::WingChange(GameScript::gWing, gameObject());
    if (eng::Transform* body = transform().Find("butterflybody")) {
        pBodyAnim = body->gameObject().GetComponent<eng::Animation>();
        bodyPart_ = &body->gameObject();
    }
    pRB = gameObject().GetComponent<eng::Rigidbody>();
    if (const auto* sphere = gameObject().GetComponent<eng::SphereCollider>()) bodyRadius_ = sphere->radius();
    lastFramePosition_ = transform().position();
}

void ButterflyScript::OnDestroy() {
    // Another butterfly may have taken the slot since, and its entry must stay.
    if (gButterfly == this) gButterfly = nullptr;
    GoodyScript::OnDestroy();
}

eng::Vector3 ButterflyScript::BodyCentre() const {
    return bodyPart_ ? bodyPart_->transform().position() : transform().position();
}

// While pRB is null, FixedUpdate leaves out all movement and DoAnimations holds the painting pose.
// Handing over a body starts both again.
void ButterflyScript::TakeRigidbody(eng::Rigidbody* body) {
    pRB = body;
}

void ButterflyScript::Flap() {
    // Backward is tested first and wins when both directions are held. Without a direction a flap
    // adds nothing. Fly uses thrust up by halving it each step, while pUpThrust keeps its value
    // and acts only as long as gBwds is held.
    if (gBwds) {
        pUpThrust = kWingLift;
        thrust = 400;
    } else if (gFwds) {
        pUpThrust = kWingLift;
        thrust = 2000;
    }
}

void ButterflyScript::MakeLove(std::int32_t nID) {
    // The wings are mixed before the change of form is asked for, so the hook runs while this is
    // still the butterfly.
    if (gLinks.mixWings) gLinks.mixWings(nID);
    ChangeModus("caterpillar");
}

// Writes into the caller's table and returns the same one. The burning entry is added only while a
// burn is running.
eng::net::Hashtable& ButterflyScript::GoodMUSXtra(eng::net::Hashtable& nData) {
    nData.Set(key::animation, pAnimName);
    if (gBurning > 0) nData.Set(key::burning, std::string());
    return nData;
}

// ---- Per frame ------------------------------------------------------------------------------------

void ButterflyScript::Move() {
    ReadController();
    const eng::Vector3 here = transform().position();
    // The test avoids a division by zero when no time has passed. Moving 0.1 units in 0.02 s gives
    // a speed of 5, which DoAnimations uses to pick between idle and walk.
    frameSpeed_ = gFrame > 0 ? eng::Vector3::Distance(here, lastFramePosition_) / gFrame : 0;
    lastFramePosition_ = here;
    Burn();
    DrinkNectar();
}

// A game controller steers as the arrows do and its first button beats the wings forward.
void ButterflyScript::ReadController() {
    // A hook that is not set counts as not being under water.
    if (gUnderWater && gUnderWater()) return;
    const float x = eng::Input::GetAxisRaw("Horizontal");
    const float y = eng::Input::GetAxisRaw("Vertical");
    // The stick is added to flags that may already be set and never clears one, so keys and
    // controller work together. A deflection of 0.3 is ignored.
    gRight = gRight || x > kStickHeld;
    gLeft = gLeft || x < -kStickHeld;
    gFwds = gFwds || y > kStickHeld || eng::Input::GetKey(eng::KeyCode::JoystickButton0);
    gBwds = gBwds || y < -kStickHeld;
}

void ButterflyScript::Burn() {
    // With a particle system its own state decides, so flames stopped from elsewhere are noticed.
    // The flag stands in only when there is none.
    const auto flameOn = [this] { return pBurnParticles ? pBurnParticles->isPlaying() : flameOn_; };
    if (gBurning > 0) {
        if (!flameOn()) {
            if (pBurnParticles) pBurnParticles->Play();
            if (pBurnWav) pBurnWav->Play();
            flameOn_ = true;
            // The level at which damage was last counted; the first hit comes once the burn has
            // fallen more than 3 below it.
            pBurnTime = gBurning;
        }
        // Ten units burn away per second. With short frames a burn of 10 lasts about a second and
        // hurts three times, 18 damage in all.
        gBurning -= 10 * gFrame;
        // 6 damage for every 0.3 s of burning.
        if (pBurnTime > gBurning + 3) {
            Hurt(6);
            pBurnTime = gBurning;
        }
    }
    // Checked whenever the burn is over, so flames put out by a respawn do not burn on.
    if (gBurning <= 0 && flameOn()) {
        if (pBurnParticles) pBurnParticles->Stop();
        if (pBurnWav) pBurnWav->Stop();
        flameOn_ = false;
    }
}

void ButterflyScript::DrinkNectar() {
    if (!pFlowerScript) return;
    FlowerScript& flower = *pFlowerScript;
    // An empty flower silences the drinking sound but stays linked until its trigger is left.
    if (flower.pNectar <= 0) {
        if (pSound && pSound->isPlaying()) pSound->Stop();
        return;
    }
    // A full butterfly still drains the flower.
    flower.pNectar -= 5 * gFrame;
    if (pNectar >= pMaxNectar) return;
    pNectar = eng::Mathf::Min(pNectar + 5 * gFrame, pMaxNectar);
    // The palette only changes with the whole amount.
    if (static_cast<int>(pNectar) != static_cast<int>(pOldNectar)) {
        // Going from 41.9 to 42.1 updates the palette, going from 42.1 to 42.2 does not.
        if (gLinks.setPalette) gLinks.setPalette(static_cast<int>(pNectar));
        pOldNectar = pNectar;
    }
    if (pSound) {
        // The pitch climbs from 0.7 when empty towards 1.7 when full, so filling up can be heard.
        pSound->SetPitch(pNectar / pMaxNectar + 0.7f);
        if (!pSound->isPlaying()) pSound->Play();
    }
    AnimPlay("beat", 1);
}

// How fast the butterfly really moves: walking steps place it directly and leave the body's velocity
// near zero, so the walking clip goes by the distance covered this frame.
float ButterflyScript::MoveSpeed() const {
    return frameSpeed_;
}

void ButterflyScript::PlayWings(const std::string& clip, float speed, eng::WrapMode wrap) {
    // Recorded even without an animation component, because GoodMUSXtra sends this name.
    pAnimName = clip;
    if (!pWingAnim) return;
    if (eng::AnimationState* state = pWingAnim->GetState(clip)) {
        state->SetSpeed(speed);
        state->SetWrapMode(wrap);
    }
    pWingAnim->CrossFade(clip);
}

void ButterflyScript::DoAnimations() {
    // Holding a direction speeds the wings up and the factor 0.97 slows them every frame, with a
    // ceiling of 8. From rest the ceiling is reached in the ninth frame; after release 8 becomes
    // 7.76, then 7.53.
    if (gFwds || gBwds) pFlapSpeed += 1.1f;
    pFlapSpeed = eng::Mathf::Min(pFlapSpeed * 0.97f, 8.0f);
    using eng::WrapMode;
    if (pFlying) {
        const float climb = pRB ? pRB->velocity().y : 0.0f;
        if (climb >= 0) {
            PlayWings(gBwds ? "flaprise" : "flap1", pFlapSpeed, WrapMode::PingPong);
        } else {
            // The glide is only the default while sinking: a held direction replaces it at once,
            // and pAnimName ends up with the last clip chosen.
            PlayWings("glidedown", 6, WrapMode::PingPong);
            if (gFwds)
                PlayWings("flap1", pFlapSpeed, WrapMode::PingPong);
            else if (gBwds)
                PlayWings("flaprise", pFlapSpeed, WrapMode::PingPong);
        }
        if (pBodyAnim) {
            pBodyAnim->CrossFade("bfly");
            if (eng::AnimationState* body = pBodyAnim->GetState("bfly")) {
                body->SetSpeed(1);
                body->SetWrapMode(WrapMode::Once);
            }
        }
        return;
    }
    // A missing body is treated like painting, so the pose holds until TakeRigidbody delivers a
    // new one.
    if (IsPainting() || !pRB) {
        PlayWings("paint", 2, WrapMode::ClampForever);
        AnimPlay("bidle", 1);
        return;
    }
    if (gBwds) {
        PlayWings("flaprise", pFlapSpeed, WrapMode::PingPong);
        return;
    }
    const float speed = MoveSpeed();
    // Less than 0.1 units per second counts as standing still.
    if (speed * speed < 0.01f) {
        PlayWings("idle", 0.1f, WrapMode::Loop);
        AnimPlay("bidle", 0.2f);
        return;
    }
    // Wing speed follows the ground speed: 5 units per second plays at 1, and from 10 on it stays
    // at 2.
    PlayWings("walk", eng::Mathf::Clamp(speed * 0.2f, 0.0f, 2.0f), WrapMode::PingPong);
    if (pBodyAnim) {
        pBodyAnim->CrossFade("bwalk");
        if (eng::AnimationState* body = pBodyAnim->GetState("bwalk")) {
            body->SetSpeed(1.1f);
            body->SetWrapMode(WrapMode::Loop);
        }
    }
}

void ButterflyScript::AnimPlay(const std::string& clip, float speed) {
    if (!pBodyAnim) return;
    pBodyAnim->CrossFade(clip);
    eng::AnimationState* state = pBodyAnim->GetState(clip);
    if (!state) return;
    state->SetSpeed(speed);
    if (speed != 0) gestures_.PingPongOnce(*this, *pBodyAnim, *state);
}

// ---- Triggers -------------------------------------------------------------------------------------

void ButterflyScript::OnTriggerEnter(eng::Collider& other) {
    eng::GameObject& object = other.gameObject();
    if (object.CompareTag("nectar")) {
        // The trigger is a child of the flower, so the script is looked for on its parent. Without
        // one the link is null and DrinkNectar does nothing.
        eng::Transform* parent = object.transform().parent();
        pFlowerScript = parent ? parent->gameObject().GetComponent<FlowerScript>() : nullptr;
    } else if (object.CompareTag("challenge")) {
        pChallengeScript = &object;
        if (gLinks.startChallenge) gLinks.startChallenge(object);
        eng::Log::Info("STARTed CHALLENGE");
    }
}

void ButterflyScript::OnTriggerExit(eng::Collider& /*other*/) {
    pFlowerScript = nullptr;
    pChallengeScript = nullptr;
    if (pSound && pSound->isPlaying()) pSound->Stop();
}

// ---- Per physics step -----------------------------------------------------------------------------

void ButterflyScript::FixedUpdate() {
    // The death view owns the camera.
    if (gDead > 0) return;
    // Used only for the camera. The forces and steps of flying and walking are fixed amounts per
    // physics step.
    const float dt = eng::Time::deltaTime;
    if (!IsPainting() && pRB) {
        // The wrap comes before the probe, so that the ground is looked for at the place where the
        // butterfly ends up.
        WrapAroundTile();
        pRB->SetDrag(kDrag);
        pRB->SetAngularDrag(kAngularDrag);
        ProbeGround();
        if (pFlying)
            Fly(dt);
        else
            Walk();
    }
    CameraStep(dt);
}

void ButterflyScript::WrapAroundTile() {
    eng::Transform& me = transform();
    const eng::Vector3 before = me.position();
    const eng::Vector3 after = GameTile::Tile(before);
    if (after == before) return;
    if (WrapLandsInSomething(after)) {
        // What is seen across the edge is solid where the wrap would land (the copy there has no
        // collider): stop at the edge as at a wall. Landing inside it would push the butterfly back
        // across the edge, to wrap again the next step, over and over.
        const eng::Rect& tile = GameTile::gTileRect;
        eng::Vector3 held = before;
        eng::Vector3 velocity = pRB->velocity();
        // Each axis is held separately, so the butterfly can still slide along the edge. With xMax
        // at 100, a position of 100.3 is set back to 100; a velocity of 4 outward becomes 0, while
        // -4 back inward is kept.
        if (after.x != before.x) {
            held.x = std::clamp(before.x, tile.xMin(), tile.xMax());
            if ((before.x > tile.xMax()) == (velocity.x > 0)) velocity.x = 0;
        }
        if (after.z != before.z) {
            // The rectangle's y range holds the world's z.
            held.z = std::clamp(before.z, tile.yMin(), tile.yMax());
            if ((before.z > tile.yMax()) == (velocity.z > 0)) velocity.z = 0;
        }
        me.SetPosition(held);
        pRB->SetVelocity(velocity);
        return;
    }
    me.SetPosition(after);
    // The camera moves by the same offset, so its view of the butterfly does not jump.
    if (gCamObj) gCamObj->transform().SetPosition(gCamObj->transform().position() + (after - before));
    MUSScript::SendTeleport(after, me.rotation());
}

bool ButterflyScript::WrapLandsInSomething(const eng::Vector3& at) const {
    // The test uses the butterfly's own radius, or 1 without a sphere. Triggers are ignored, so a
    // nectar zone does not block the wrap, and the butterfly's own colliders are left out because
    // they would always be a hit.
    const auto* sphere = gameObject().GetComponent<eng::SphereCollider>();
    const float radius = sphere ? sphere->radius() : 1.0f;
    for (const eng::Collider* c : eng::Physics::OverlapSphere(at, radius, eng::Physics::kAllLayers,
                                                              eng::QueryTriggerInteraction::Ignore))
        if (!c->transform().IsChildOf(transform())) return true;
    return false;
}

void ButterflyScript::ProbeGround() {
    eng::Transform& me = transform();
    eng::RaycastHit hit;
    if (!eng::Physics::Raycast(me.position(), -me.up(), hit, kProbeLength, eng::Physics::kAllLayers)) {
        pFlying = true;
        pSurfaceNormal = eng::Vector3::up();
        return;
    }
    pFlying = false;
    pSurfaceNormal = hit.normal;
    surfaceDistance_ = hit.distance;
    if (HitsSeeThrough(hit)) {
        me.SetPosition(me.position() + eng::Vector3(0, -1, 0));
        pRB->SetIsKinematic(false);
    }
}

void ButterflyScript::Fly(float dt) {
    (void)dt;
    eng::Transform& me = transform();
    eng::Rigidbody& body = *pRB;
    const eng::Vector3 forward = Horizontal(me);
    const eng::Vector3 velocity = body.velocity();
    const float speedSqr = velocity.sqrMagnitude();

    // Bank into the turn the body is making; pitch nose down to go, up to brake.
    const float bankTarget = GameScript::ClampAngle(body.angularVelocity().y * bankAmount, -1.5f, 1.5f);
    float tiltTarget = 0;
    if (gFwds)
        tiltTarget = eng::Mathf::Clamp(bankAmount, -0.6f, 0.3f);
    else if (gBwds)
        tiltTarget = eng::Mathf::Clamp(-bankAmount, -0.6f, 0.3f);
    // Covers a twentieth of the remaining way each step: towards 1 it goes 0.05, then 0.0975, so
    // the body leans over gradually.
    bank = eng::Mathf::Lerp(bank, bankTarget, 0.05f);
    tilt = eng::Mathf::Lerp(tilt, tiltTarget, 0.05f);
    // Bank and tilt are in radians: a tilt of 0.3 is about 17 degrees. The heading is read back
    // from the body, since the torque below is what turns it.
    me.SetRotation(eng::Quaternion::Euler(tilt * kRadToDeg, me.eulerAngles().y, -bank * kRadToDeg));

    if (gLeft)
        rot.y -= turnSpeed;
    else if (gRight)
        rot.y += turnSpeed;
    // The turn builds up while a key is held and dies away by 13 percent per step after release.
    // With turnSpeed 8 it levels off near 53.5, with 4 near 26.8.
    rot.y *= 0.87f;
    body.AddTorque(me.up() * rot.y * 3);

    if (gFwds) {
        body.AddForce(forward * kForwardForce);
    } else if (gBwds) {
        // Slow flight gets half the lift: 350 of the 700 that Flap sets, up to a speed of about
        // 5.5.
        body.AddForce(eng::Vector3::up() * pUpThrust * (speedSqr < kSlowSpeedSqr ? 0.5f : 1.0f));
        body.AddForce(forward * kBackwardForce);
    } else {
        // Resting wings: sink gently when slow, fast when still carrying speed.
        const float sink = speedSqr < kSlowSpeedSqr ? 3.0f : 30.0f;
        // Multiplied by the mass, so the downward acceleration is 3 or 30 whatever the body
        // weighs.
        body.AddForce(eng::Vector3::up() * (-sink * body.mass()));
    }

    body.AddForce(forward * thrust);
    // A flap fades quickly: 2000, 1000, 500 and so on, about 4000 in total over the following
    // steps.
    thrust *= 0.5f;

    if (speedSqr < kDampedSpeedSqr) {
        // In the body's own axes x is the sideways slip. A slip of 2 to the right gives a force of
        // 100 to the left, so the butterfly goes where it points. Above a speed of about 31.6 this
        // stops.
        const eng::Vector3 local = me.InverseTransformDirection(velocity);
        body.AddForce(me.TransformDirection(eng::Vector3(-50 * local.x, 0, 0)));
    }
}

void ButterflyScript::Walk() {
    eng::Transform& me = transform();
    eng::Rigidbody& body = *pRB;
    if (gLeft)
        me.Rotate(eng::Vector3(0, -kWalkTurnDegrees, 0), eng::Space::Self);
    else if (gRight)
        me.Rotate(eng::Vector3(0, kWalkTurnDegrees, 0), eng::Space::Self);

    // Pressed onto the surface, whichever way it faces.
    body.AddForce(me.up() * (-30 * body.mass()));
    // Its feet hold once it touches down: the speed it brought along the surface dies away within a
    // few steps, so a butterfly coming down onto a flower head stays on it instead of skidding off the
    // rim (skimming past higher up it keeps its speed). Walking goes by steps, and a take-off pushes
    // along the normal, which this leaves alone.
    if (surfaceDistance_ < bodyRadius_ + kGripReach) {
        const eng::Vector3 velocity = body.velocity();
        const eng::Vector3 along = velocity - pSurfaceNormal * eng::Vector3::Dot(velocity, pSurfaceNormal);
        body.SetVelocity(velocity - along * kLandingGrip);
    }

    pMyNormal = pSurfaceNormal;
    const eng::Quaternion wanted =
        eng::Quaternion::LookRotation(eng::Vector3::Cross(me.right(), pMyNormal), pMyNormal);
    me.SetRotation(eng::Quaternion::Lerp(me.rotation(), wanted, 0.1f));

    if (gFwds)
        me.SetPosition(me.position() + me.forward() * kWalkStep);
    else if (gBwds)
        body.AddRelativeForce(eng::Vector3(0, 1, 0) * pUpThrust);
}

// ---- Camera ---------------------------------------------------------------------------------------

void ButterflyScript::CameraStep(float dt) {
    if (!gCamObj) return;
    if (IsPainting()) {
        PaintingView(dt);
        occlusion_.Reset();
    } else {
        OrbitCamera(dt);
    }
}

void ButterflyScript::PaintingView(float dt) {
    // Once in place the camera is left alone; OrbitCamera clears the flag when no drag is going
    // on.
    if (pReadyToPaint) return;
    eng::Transform& me = transform();
    eng::Transform& cam = gCamObj->transform();
    if (me.up().y > 0.1f) pCamUp += (me.right() - pCamUp) * dt;
    // A wing number outside 1..5 looks from the nearest listed height.
    const int wing = eng::Mathf::Clamp(GameScript::gWing, 1, 5);
    const eng::Vector3 target =
        me.position() + me.up() * kPaintViewHeights[static_cast<std::size_t>(wing - 1)];
    pOldCamTarPos = target;
    // Moves by a share of the remaining distance, 6 percent at a step of 0.02 s, so it slows down
    // as it nears the target without quite reaching it. Hence the 0.1 tolerance at the end.
    cam.SetPosition(cam.position() + (target - cam.position()) * (dt * 3));
    // Looking straight down onto the back.
    cam.SetRotation(
        eng::Quaternion::Slerp(cam.rotation(), me.rotation() * eng::Quaternion::Euler(90, 0, 0), dt * 2.6f));
    if (eng::Vector3::Distance(cam.position(), target) < 0.1f) pReadyToPaint = true;
}

void ButterflyScript::OrbitCamera(float dt) {
    eng::Transform& me = transform();
    eng::Transform& cam = gCamObj->transform();
    const bool pressed = eng::Input::GetMouseButton(0);
    const bool padPressed = gLinks.touchPadPressed && gLinks.touchPadPressed();
    if (!pressed || padPressed) {
        pOldMLoc = eng::Vector3::zero();
        pMom *= 0.9f;
        pRot += pMom;
        if (gLeft || gRight || gFwds || gBwds) pCamFollow = true;
        if (pCamFollow) {
            const eng::Vector3 heading = me.eulerAngles();
            pRot.x = eng::Mathf::LerpAngle(pRot.x, heading.x, dt);
            pRot.y = eng::Mathf::LerpAngle(pRot.y, heading.y, dt);
            pRot.z = eng::Mathf::LerpAngle(pRot.z, heading.z, dt);
            // Walking up a stem the heading points at the sky: the view stays within the pitch a
            // drag may give it, so it never looks straight up or down with the horizon spinning.
            pRot.x = eng::Mathf::Clamp(eng::Mathf::DeltaAngle(0, pRot.x), -70.0f, 70.0f);
        }
        pReadyToPaint = false;
    } else {
        const eng::Vector3 pointer = eng::Input::mousePosition();
        if (pOldMLoc == eng::Vector3::zero()) {
            pOldMLoc = pointer;
        } else {
            eng::Vector3 d = pointer - pOldMLoc;
            float limit = 5;
            if (GameScript::gAndroid) {
                d *= 0.5f;
                limit = 2.5f;
            }
            pMom = eng::Vector3(-eng::Mathf::Clamp(d.y, -limit, limit), eng::Mathf::Clamp(d.x, -limit, limit),
                                0);
            pOldMLoc = pointer;
            pCamFollow = false;
        }
        pRot += pMom;
        pRot.x = eng::Mathf::Clamp(pRot.x, -70.0f, 70.0f);
    }
    pCamUp += (me.up() - pCamUp) * (dt * 0.6f);
    pCamDist = eng::Mathf::Lerp(pCamDist, kOrbitDistance, dt * 5);
    const eng::Vector3 back = eng::Quaternion::Euler(pRot) * eng::Vector3(0, 0, 1);
    const eng::Vector3 wanted = me.position() - back * pCamDist + pCamUp * 3;
    cam.SetPosition(occlusion_.Place(BodyCentre(), wanted, &me, dt));
    // The view keeps the horizon level whatever the butterfly stands on (and after the painting
    // view, which leaves pCamUp turned aside): only the lift above it follows the butterfly's up.
    cam.LookAt(me.position(), eng::Vector3::up());
}

}  // namespace game
