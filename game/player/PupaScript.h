// PupaScript: the local player's pupa. It hangs still where the caterpillar ended, the camera circles
// it slowly, and the "CHOOSE WING" panel offers the five wing shapes: a shape is open once the
// player's leaves and received upvotes both reach its thresholds, and choosing one hatches a new
// butterfly of that shape.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "game/player/GoodyScript.h"

namespace eng {
class Texture2D;
}

namespace game {

class PupaScript : public GoodyScript {
  public:
    static constexpr int kWingShapes = 5;
    struct Threshold {
        std::int32_t leaves;
        std::int32_t upvotes;
    };
    static constexpr std::array<Threshold, kWingShapes> kUnlock = {
        {{0, 0}, {10, 5}, {30, 10}, {100, 20}, {500, 50}}};
    static constexpr float kCameraDistance = 30;
    static constexpr float kOrbitDegrees = 0.5f;  // per physics step

    eng::Transform* pUpa = nullptr;
    std::array<std::shared_ptr<eng::Texture2D>, kWingShapes> pWingButs;
    std::shared_ptr<eng::Texture2D> pLeaf;
    std::shared_ptr<eng::Texture2D> pUpvotes;

    // Whether wing shape `wing` (1..5) is open for these counts; false for any other number.
    static bool Unlocked(std::int32_t wing, std::int32_t leaves, std::int32_t upvotes);
    // The interface name of wing button `wing`: "Wing1" … "Wing5".
    static std::string ButtonName(std::int32_t wing);
    // Sets the wing shape and hatches the butterfly; a locked shape changes nothing.
    void Choose(std::int32_t wing);

    void Start() override;
    void FixedUpdate() override;
    void OnGUI() override;
    void OnDestroy() override;
};

}  // namespace game
