// PlainButterflyScript: a simple local butterfly kind that glides level over the garden with the
// movement keys and keeps the main camera behind it. It serves until the butterfly's full flight
// takes over the "Prefabs/ButterflyPrefab" template, and in tests that need a local creature.
#pragma once

#include "game/player/GoodyScript.h"

namespace game {

class PlainButterflyScript : public GoodyScript {
  public:
    static constexpr float kSpeed = 6;       // units per second
    static constexpr float kTurnSpeed = 90;  // degrees per second
    // The camera trails by a few body sizes, however large the model is.
    static constexpr float kCameraBackSizes = 3.5f;
    static constexpr float kCameraUpSizes = 1.2f;

    // The animation name the others see: "flap1" while steering, "idle" otherwise.
    std::string pAnimName = "idle";

    void Start() override;
    void Move() override;
    void DoAnimations() override;
    void CamMove() override;
    eng::net::Hashtable& GoodMUSXtra(eng::net::Hashtable& nData) override;
    void LateUpdate() override { CamMove(); }

  private:
    float size_ = 1;  // the model's largest half-extent
};

}  // namespace game
