// SpiderSpawnScript: the level's spider nest. It makes this client's seven spiders at random places
// and holds the one target all of them turn toward now and then, chosen by the brain keeper and
// shared through the nest's brain so that every player's spiders hunt the same creature.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/hazards/TransformRef.h"

namespace game {

class TheBrain;

class SpiderSpawnScript : public eng::Component {
  public:
    static constexpr int kSpiders = 7;

    eng::Ref<TheBrain> pMyBrain;
    // Seconds until the keeper picks a new target.
    float pInterestTimer = 0;
    // The target of every spider: the nest itself when there is none.
    static TransformRef gTarget;

    static void ResetStatics() { gTarget = nullptr; }

    void Start() override;
    void Update() override;

  private:
    void SpawnSpiders();
    // The keeper's choice among the room's creatures, written into the brain.
    void ChooseTarget();
};

}  // namespace game
