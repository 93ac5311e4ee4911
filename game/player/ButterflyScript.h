// ButterflyScript: the local player's butterfly. It flies by a few forces on its rigid body, lands by
// itself on whatever surface comes within reach below, walks glued to it, drinks nectar, burns, plays
// its wing and body clips by name, and drives the orbit camera and the painting view.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/anim/WrapMode.h"
#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "game/core/GestureEnds.h"
#include "game/player/CameraOcclusion.h"
#include "game/player/GoodyScript.h"

namespace eng {
class Animation;
class AudioSource;
class Collider;
class GameObject;
class ParticleSystem;
class Rigidbody;
}  // namespace eng

namespace game {

class FlowerScript;

class ButterflyScript : public GoodyScript {
  public:
    // Painting-view heights above the back by wing shape 1..5.
    static constexpr std::array<float, 5> kPaintViewHeights = {13, 14, 15, 18, 22};
    static constexpr float kProbeLength = 5;
    static constexpr float kOrbitDistance = 20;

    // Links to parts of the game that are built elsewhere (painting, challenges, the heads-up
    // display). Each is optional: an empty one means that part is not there and is skipped.
    struct Links {
        // The wing painter's window is open.
        std::function<bool()> isPainting;
        // The palette for this whole amount of nectar.
        std::function<void(int)> setPalette;
        // Blend this wing with the partner's (player number) before becoming a caterpillar.
        std::function<void(std::int32_t)> mixWings;
        // The touch pad of the heads-up display is pressed (the camera must not turn then).
        std::function<bool()> touchPadPressed;
        // A challenge trigger was entered: start its route.
        std::function<void(eng::GameObject&)> startChallenge;
    };
    static Links gLinks;

    float bankAmount = 1;
    float turnSpeed = 8;
    float bank = 0;
    float tilt = 0;
    eng::Vector3 rot;
    float thrust = 0;
    float pUpThrust = 0;
    float pFlapSpeed = 8;
    bool pFlying = true;
    std::string pAnimName;
    eng::Vector3 pSurfaceNormal{0, 1, 0};
    eng::Vector3 pMyNormal{0, 1, 0};
    eng::Ref<eng::ParticleSystem> pBurnParticles;
    eng::Ref<eng::AudioSource> pBurnWav;
    float pBurnTime = 0;
    float pNectar = 0;
    float pOldNectar = 0;
    float pMaxNectar = 127;
    eng::Ref<FlowerScript> pFlowerScript;
    eng::Ref<eng::GameObject> pChallengeScript;
    eng::Ref<eng::Animation> pBodyAnim;
    eng::Ref<eng::Rigidbody> pRB;
    eng::Vector3 pCamUp{0, 1, 0};
    eng::Vector3 pOldCamTarPos;
    bool pReadyToPaint = false;
    eng::Vector3 pOldMLoc;
    eng::Vector3 pMom;
    eng::Vector3 pRot;
    bool pCamFollow = true;
    float pCamDist = kOrbitDistance;

    // Called by the flapping clips at each wing beat.
    void Flap();
    // Cross-fades the body to `clip` at `speed` and stops the body after one ping-pong of it.
    void AnimPlay(const std::string& clip, float speed);
    // Hands the butterfly a new rigid body (the wing painter gives one back when painting ends).
    void TakeRigidbody(eng::Rigidbody* body);

    // How the orbit camera keeps clear of the plants, and where it looks for the butterfly: the drawn
    // body, which hangs below the physics body's centre.
    const CameraOcclusion& cameraOcclusion() const { return occlusion_; }
    eng::Vector3 BodyCentre() const;

    static bool IsPainting() { return gLinks.isPainting && gLinks.isPainting(); }
    static void ResetStatics() { gLinks = Links{}; }

    void DoAnimations() override;
    void Move() override;
    eng::net::Hashtable& GoodMUSXtra(eng::net::Hashtable& nData) override;
    void MakeLove(std::int32_t nID) override;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;
    void OnDestroy() override;

  private:
    // Per frame.
    void ReadController();
    void Burn();
    void DrinkNectar();
    void PlayWings(const std::string& clip, float speed, eng::WrapMode wrap);
    float MoveSpeed() const;

    // Per physics step.
    void WrapAroundTile();
    // Something solid (not the butterfly itself) within the butterfly's radius of `at`.
    bool WrapLandsInSomething(const eng::Vector3& at) const;
    void ProbeGround();
    void Fly(float dt);
    void Walk();
    void CameraStep(float dt);
    void PaintingView(float dt);
    void OrbitCamera(float dt);

    // The body's gestures' ends: an idle butterfly plays one every frame.
    GestureEnds gestures_;

    eng::Ref<eng::Animation> pWingAnim;
    eng::Ref<eng::AudioSource> pSound;
    // Whether the flames are on, for a model without a flame effect.
    bool flameOn_ = false;
    // Where the butterfly was at the last frame, for the walking clip's speed.
    eng::Vector3 lastFramePosition_;
    float frameSpeed_ = 0;
    CameraOcclusion occlusion_;
    eng::Ref<eng::GameObject> bodyPart_;
    // The ground probe's distance to the surface below, and the body's radius: the feet hold a
    // landed butterfly only when it touches down.
    float surfaceDistance_ = 0;
    float bodyRadius_ = 1;
};

}  // namespace game
