// ButterflyPaintOwner: the local butterfly as the painting component sees it: its flight state and
// nectar, the creature's death timer and message lines, and the room connection's talk and wing
// state events.
#pragma once

#include "engine/core/Object.h"
#include "game/paint/PaintOwner.h"

namespace game {

class ButterflyScript;

class ButterflyPaintOwner : public PaintOwner {
  public:
    explicit ButterflyPaintOwner(ButterflyScript& butterfly);

    bool IsFlying() const override;
    bool IsUnderWater() const override;
    bool IsDead() const override;
    void SetNectar(float nectar) override;
    void TakeRigidbody(eng::Rigidbody* body) override;
    void Feedback(const std::string& text, const eng::Color& color) override;
    void SendTalk(const std::string& text, const eng::Color& color) override;
    void SubmitWing(const std::string& base64Jpeg) override;

  private:
    eng::Ref<ButterflyScript> butterfly_;
};

}  // namespace game
