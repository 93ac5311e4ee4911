// BaddyButterflyScript: another player's butterfly. Finds its body, animations and flames in the
// model, paints the received wing picture on body and wings, follows the received animation name,
// plays the love gestures and burns while that player burns.
#pragma once

#include <string>

#include "game/core/GestureEnds.h"
#include "game/remote/BaddyScript.h"

namespace eng {
class Animation;
class AnimationState;
class AudioSource;
class MeshRenderer;
class ParticleSystem;
}  // namespace eng

namespace game {

class BaddyButterflyScript : public BaddyScript {
  public:
    eng::Animation* pBodyAnim = nullptr;
    eng::MeshRenderer* pBodyRenderer = nullptr;
    eng::ParticleSystem* pBurnParticles = nullptr;
    eng::AudioSource* pBurnWav = nullptr;

    void InitBaddy(const eng::net::Hashtable& nData, bool nNew) override;
    void Talk() override {}
    void PaintMe() override;
    // A body gesture once: "begg" (making a caterpillar) or "bwriggle" (a cheeky wriggle).
    void Love(const std::string& nAnimationName) override { AnimPlay(nAnimationName, 1); }
    void Move() override;
    void ReposMe() override {}

    // Cross-fades the body to the clip at this speed and lets it run forth and back once.
    void AnimPlay(const std::string& nAnimationName, float nSpeed);

  private:
    void FindModelParts();
    void AnimateFromName();
    void CountDownTimers();
    void ShowFlames();
    void PaintWings();

    eng::Ref<eng::Animation> wingAnim_;  // the root's player, found once
    // Each gesture runs forth and back once and the body stops at its end; an idle remote plays one
    // every frame.
    GestureEnds gestures_;
};

}  // namespace game
