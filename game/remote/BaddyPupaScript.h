// BaddyPupaScript: another player's pupa, a still green cocoon painted with the player's picture.
// It follows the received position but never turns.
#pragma once

#include "game/remote/BaddyScript.h"

namespace game {

class BaddyPupaScript : public BaddyScript {
  public:
    void InitBaddy(const eng::net::Hashtable& nData, bool nNew) override;
    void PaintMe() override;
    void Move() override;
};

}  // namespace game
