// BlendedWing: the picture a caterpillar and a pupa wear, the blend of both parents' wings that the
// mating made (or the own wing when there was nothing to blend). While one of them is the local
// creature it is the picture the room is sent when a player asks for this one's full state.
#pragma once

#include <memory>

namespace eng {
class Texture2D;
}

namespace game {

class BlendedWing {
  public:
    // The blend, else the own wing; null when neither exists.
    static std::shared_ptr<eng::Texture2D> Picture();
    // Makes Picture() the room's answer for this player's wing, until Withdraw.
    static void Offer();
    static void Withdraw();
};

}  // namespace game
