// The sugar skull: repositioning high up with a random spin, and the falling wobble.
#include "game/items/SugarSkullScript.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"

namespace game {

void SugarSkullScript::Start() {
    // Fetched before Repos, which spins the skull only when body_ is set; without a rigid body the
    // skull just jumps to its new place.
    body_ = gameObject().GetComponent<eng::Rigidbody>();
    Repos();
}

void SugarSkullScript::Repos() {
    pTimer = kReposSeconds;
    const float a = static_cast<float>(eng::Random::Range(-1200, 1200));
    const float b = static_cast<float>(eng::Random::Range(-1200, 1200));
    transform().SetPosition(eng::Vector3(a, kDropHeight, b));
    if (body_)
        body_->AddTorque(eng::Vector3(eng::Random::Range(-1500.0f, 1500.0f),
                                      eng::Random::Range(-1500.0f, 1500.0f),
                                      eng::Random::Range(-1500.0f, 1500.0f)));
}

void SugarSkullScript::Update() {
    if (body_) {
        // Scaled by mass, so this pull accelerates a light and a heavy skull alike; the wobble
        // below is not scaled and moves a heavy one less.
        body_->AddForce(eng::Vector3(0, -100 * body_->mass(), 0));
        const float t = static_cast<float>(eng::Time::time);
        const float n = eng::Mathf::PerlinNoise(8 * t, 0);
        // The same value goes to x and z, so the sway runs along one diagonal and turns back as
        // the sine changes sign.
        const float c = n * std::sin(t) * 200;
        body_->AddForce(eng::Vector3(c, 60 * n, c));
    }
    if (pTimer > 0)
        pTimer -= eng::Time::deltaTime;
    else
        Repos();
}

}  // namespace game
