// A bite mark that removes itself once its time is up.
#include "game/items/HoleMunchScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace game {

void HoleMunchScript::Update() {
    pTimer -= eng::Time::deltaTime;
    if (pTimer <= 0) gameObject().world().Destroy(&gameObject());
}

}  // namespace game
