// PaintOwner: what the painting component asks of the creature it belongs to (flight state, death,
// nectar, the message lines), so painting does not reach into the flight code's internals.
#pragma once

#include <string>

#include "engine/math/Color.h"

namespace eng {
class Rigidbody;
}

namespace game {

class PaintOwner {
  public:
    virtual ~PaintOwner() = default;
    virtual bool IsFlying() const = 0;
    virtual bool IsUnderWater() const = 0;
    virtual bool IsDead() const = 0;
    virtual void SetNectar(float nectar) = 0;
    // A new rigid body made when the painting window has closed; the flight code drives it.
    virtual void TakeRigidbody(eng::Rigidbody* body) = 0;
    // One of the local creature's message lines.
    virtual void Feedback(const std::string& text, const eng::Color& color) = 0;
    // Text every other player in the room sees as talk; empty when not in multiplayer.
    virtual void SendTalk(const std::string& text, const eng::Color& color) = 0;
    // The wing broadcast (base64 JPEG) to the others in the room.
    virtual void SubmitWing(const std::string& base64Jpeg) = 0;
};

}  // namespace game
