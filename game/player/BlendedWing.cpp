// The worn picture of the caterpillar and the pupa.
#include "game/player/BlendedWing.h"

#include "game/core/GameScript.h"
#include "game/net/MUSScript.h"

namespace game {

namespace {
bool offered = false;
}

std::shared_ptr<eng::Texture2D> BlendedWing::Picture() {
    if (!GameScript::gThis) return nullptr;
    if (GameScript::gThis->pMyFinaltexture) return GameScript::gThis->pMyFinaltexture;
    return GameScript::gThis->pMyTexture;
}

void BlendedWing::Offer() {
    MUSScript::gWingPicture = [] { return Picture(); };
    offered = true;
}

void BlendedWing::Withdraw() {
    // A butterfly that hatched in the meantime has put its own painter's picture there.
    if (!offered) return;
    offered = false;
    MUSScript::gWingPicture = nullptr;
}

}  // namespace game
