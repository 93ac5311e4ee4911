// Flowers differ a little from one another in what they hold.
#include "game/items/FlowerScript.h"

#include "engine/core/Random.h"

namespace game {

void FlowerScript::Start() {
    pNectar *= eng::Random::Range(0.6f, 1.0f);
    pFoliage *= eng::Random::Range(0.6f, 1.0f);
}

}  // namespace game
