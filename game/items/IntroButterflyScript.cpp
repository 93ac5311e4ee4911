// Title butterflies: a random idle speed for each.
#include "game/items/IntroButterflyScript.h"

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationState.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"

namespace game {

void IntroButterflyScript::Start() {
    auto* anim = gameObject().GetComponent<eng::Animation>();
    if (!anim) return;
    if (eng::AnimationState* idle = anim->GetState("idle")) idle->SetSpeed(eng::Random::Range(0.1f, 2.0f));
}

}  // namespace game
