// A rising, turning heart.
#include "game/items/HeartScript.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

// Turns and lifts the heart along world axes, scaled by frame time, so even a tilted heart climbs
// straight up.
void HeartScript::Update() {
    const float dt = eng::Time::deltaTime;
    transform().Rotate(eng::Vector3::up(), kTurnDegreesPerSecond * dt, eng::Space::World);
    transform().Translate(eng::Vector3(0, kRisePerSecond * dt, 0), eng::Space::World);
}

}  // namespace game
