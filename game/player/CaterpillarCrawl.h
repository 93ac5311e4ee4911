// CaterpillarCrawl: how a caterpillar's head keeps to the surface below it, one physics step at a
// time. The probe along its own down finds the surface; the head turns, leans a tenth of the way
// towards the surface's normal, crawls unless a steep surface that is no flower's is ahead, and
// rides its body sphere's radius above the surface (or falls towards it). The head is a kinematic
// body placed this way, so the physics has no contact with the ground to solve. The player's
// caterpillar and the stand-alone test caterpillar share it.
#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/RaycastHit.h"

namespace eng {
class GameObject;
class Transform;
}  // namespace eng

namespace game {

class FlowerScript;

class CaterpillarCrawl {
  public:
    static constexpr float kProbeLength = 5;
    static constexpr float kPress = 30;  // the fall's acceleration towards the surface below
    static constexpr float kFallDrag = 0.8f;
    // A surface ahead that is steeper than this (its normal against the head's up) stops the crawl,
    // unless it is a flower's, which the caterpillar eats its way through.
    static constexpr float kBlockingSlope = 0.5f;

    // The head's centre above the surface it is glued to: its body sphere's radius.
    float rideHeight = 0.7f;
    float fallSpeed = 0;  // along its own down while the surface below is further than the ride height
    eng::Vector3 surfaceNormal{0, 1, 0};

    // The flower a collider's object belongs to: on the object or one of its parents.
    static FlowerScript* FlowerOf(eng::GameObject* object);

    // The probe along the head's own down. Without a surface within reach the head is levelled
    // (its own down becomes the world's) and the normal is the world's up.
    bool Probe(eng::Transform& head, eng::RaycastHit& hit);
    // After a probe: turns the head by `degrees` about its own up, leans it towards the surface,
    // crawls `distance` along its forward unless blocked, and glues it to the surface. The head is
    // written once, since every write of a moved body makes the next ray sync it into the physics.
    void Move(eng::Transform& head, float degrees, float distance);

  private:
    bool onSurface_ = false;
    float surfaceDistance_ = 0;  // along its own down to the surface the probe found
};

}  // namespace game
