// The spider nest: seven spiders per client and their shared target.
#include "game/hazards/SpiderSpawnScript.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "game/core/GameScript.h"
#include "game/player/GoodyScript.h"
#include "game/remote/BaddyScript.h"

namespace game {

eng::Ref<eng::GameObject> SpiderSpawnScript::gTarget;

namespace {

constexpr float kScatter = 1000;
constexpr float kDropHeight = 300;

// A uniformly random point inside the unit circle.
eng::Vector2 InsideUnitCircle() {
    for (;;) {
        const eng::Vector2 p(eng::Random::Range(-1.0f, 1.0f), eng::Random::Range(-1.0f, 1.0f));
        if (p.sqrMagnitude() <= 1) return p;
    }
}

}  // namespace

void SpiderSpawnScript::Start() {
    gTarget = &gameObject();
    SpawnSpiders();
}

void SpiderSpawnScript::SpawnSpiders() {
    if (!GameScript::gSpiderPrefab) return;
    eng::World& world = gameObject().world();
    for (int i = 0; i < kSpiders; ++i) {
        const eng::Vector2 c = InsideUnitCircle();
        world.Instantiate(*GameScript::gSpiderPrefab, eng::Vector3(c.x * kScatter, kDropHeight, c.y * kScatter),
                          eng::Quaternion::identity());
    }
}

void SpiderSpawnScript::Update() {
    if (pInterestTimer > 0) pInterestTimer -= eng::Time::deltaTime;
    if (pInterestTimer <= 0) ChooseTarget();
}

void SpiderSpawnScript::ChooseTarget() {
    struct Candidate {
        eng::GameObject* object;
        std::int32_t id;
    };
    std::vector<Candidate> candidates;
    if (GoodyScript::gTrans) candidates.push_back({&GoodyScript::gTrans->gameObject(), GameScript::gID});
    for (BaddyScript* baddy : BaddyScript::gBaddies)
        if (baddy) candidates.push_back({&baddy->gameObject(), baddy->pID});
    if (candidates.empty()) return;
    // Every creature in the room can be chosen, the last-listed one too.
    const int index = eng::Random::Range(0, static_cast<int>(candidates.size()));
    gTarget = candidates[static_cast<std::size_t>(index)].object;
    pInterestTimer = eng::Random::Range(5.0f, 25.0f);
}

}  // namespace game
