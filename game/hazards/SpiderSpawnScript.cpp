// The spider nest: seven spiders per client and their shared target.
#include "game/hazards/SpiderSpawnScript.h"

#include <nlohmann/json.hpp>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "game/core/GameScript.h"
#include "game/hazards/HazardSnapshot.h"
#include "game/hazards/SpiderMove.h"
#include "game/hazards/TheBrain.h"
#include "game/player/GoodyScript.h"
#include "game/remote/BaddyScript.h"

namespace game {

TransformRef SpiderSpawnScript::gTarget;

namespace {

constexpr float kScatter = 1000;
constexpr float kDropHeight = 300;

// A uniformly random point inside the unit circle, from the spiders' stream.
eng::Vector2 InsideUnitCircle() {
    for (;;) {
        const eng::Vector2 p(SpiderMove::RandomRange(-1.0f, 1.0f), SpiderMove::RandomRange(-1.0f, 1.0f));
        if (p.sqrMagnitude() <= 1) return p;
    }
}

void ListNests(nlohmann::json& hazards) {
    for (const SpiderSpawnScript* nest : eng::World::Get().FindObjectsOfType<SpiderSpawnScript>()) {
        const TheBrain* brain = nest->pMyBrain.Get();
        const int* target = brain && brain->pTarget ? &brain->pTargetID : nullptr;
        hazards.push_back(HazardSnapshot::Entry("spiders", brain ? brain->pBrainID : -1,
                                                nest->transform().position(), nullptr, target, 0));
    }
}

}  // namespace

void SpiderSpawnScript::Start() {
    HazardSnapshot::AddHazards("spiders", &ListNests);
    pMyBrain = gameObject().GetComponent<TheBrain>();
    gTarget = &transform();
    // Seeded by where the nest lies, not by a draw of the game's generator: that would shift the
    // sequence a seeded run relies on (where the creature starts, for one).
    const eng::Vector3 at = transform().position();
    SpiderMove::SeedRandom(static_cast<std::uint32_t>(std::lround(at.x)) * 73856093u ^
                           static_cast<std::uint32_t>(std::lround(at.z)) * 19349663u);
    SpawnSpiders();
}

void SpiderSpawnScript::SpawnSpiders() {
    if (!GameScript::gSpiderPrefab) return;
    eng::World& world = gameObject().world();
    for (int i = 0; i < kSpiders; ++i) {
        const eng::Vector2 c = InsideUnitCircle();
        world.Instantiate(*GameScript::gSpiderPrefab,
                          eng::Vector3(c.x * kScatter, kDropHeight, c.y * kScatter),
                          eng::Quaternion::identity());
    }
}

void SpiderSpawnScript::Update() {
    if (pInterestTimer > 0) pInterestTimer -= eng::Time::deltaTime;
    if (!TheBrain::IsKeeper()) {
        eng::Transform* shared = pMyBrain ? pMyBrain->pTarget.Get() : nullptr;
        gTarget = shared ? shared : &transform();
        return;
    }
    if (pInterestTimer <= 0) ChooseTarget();
}

void SpiderSpawnScript::ChooseTarget() {
    struct Candidate {
        eng::Transform* transform;
        std::int32_t id;
    };
    std::vector<Candidate> candidates;
    if (GoodyScript::gTrans) candidates.push_back({GoodyScript::gTrans, GameScript::gID});
    for (BaddyScript* baddy : BaddyScript::gBaddies)
        if (baddy) candidates.push_back({&baddy->transform(), baddy->pID});
    if (candidates.empty()) return;
    // Every creature in the room can be chosen, the last-listed one too.
    const int index = SpiderMove::RandomRange(0, static_cast<int>(candidates.size()));
    const Candidate& chosen = candidates[static_cast<std::size_t>(index)];
    gTarget = chosen.transform;
    if (pMyBrain) {
        pMyBrain->pTarget = chosen.transform;
        pMyBrain->pTargetID = chosen.id;
    }
    pInterestTimer = SpiderMove::RandomRange(5.0f, 25.0f);
}

}  // namespace game
