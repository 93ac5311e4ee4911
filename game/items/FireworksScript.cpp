// Fireworks: one tinkle at the burst's position.
#include "game/items/FireworksScript.h"

#include "engine/audio/AudioClip.h"
#include "game/core/GameScript.h"

namespace game {

void FireworksScript::Start() {
    if (pTinkles) GameScript::PlaySoundSimple(pTinkles, transform(), false);
}

}  // namespace game
