// LeafScript: the level's one shared leaf. It drops from high above a random resting place with a
// sway, eases in, and is taken by flying within reach of it; every taking moves it on and tells the
// room, so all players of a room chase the same leaf. The leaf count is stored at once.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/net/Value.h"

namespace game {

class LeafScript : public eng::Component {
  public:
    static constexpr const char* kLeavesKey = "ButterflyLeaves";
    static constexpr float kDropHeight = 2200;
    static constexpr float kReach = 10;
    static constexpr float kFallSpeed = 100;
    static constexpr float kEaseBelow = 50;
    // Where the leaf object is first made, before it is placed.
    static constexpr eng::Vector3 kMadeAt{0, 1000, 0};

    // The current leaf of this player; null while there is none.
    static LeafScript* gLeaf;

    std::int32_t pID = 0;
    eng::Vector3 pPos;
    eng::Vector3 pNor;
    bool pFalling = true;
    eng::Vector3 pStartRot;
    float pMinHeight = -1000;

    // Makes the level's leaf from the leaf template, places it and asks the room where theirs is.
    static LeafScript* NewLeaf();
    static void ResetStatics() { gLeaf = nullptr; }

    // A random resting place inside the world tile, on whatever the ray down meets, never under
    // the sea (raised to its surface and laid flat there).
    void Place();
    // Starts the drop towards this resting place.
    void Prepare(const eng::Vector3& position, const eng::Vector3& normal);
    void PrepareSubmitLeaf(const char* action);
    // A leaf event of the room. The placer ("id") is the sender's number as the service stamped it.
    void RecieveSubmitLeaf(const eng::net::Hashtable& nData);

    void Update() override;
    void OnDestroy() override;

  private:
    void PickUpWhenClose();
    void Drop();
    void PlayOwnSound();
};

}  // namespace game
