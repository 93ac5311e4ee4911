// SpiderMove: one spider. A physics body that crawls over every surface by feel: four probe rays
// tell it when to rear up against an obstacle, when to bend over an edge and how fast to walk; it
// wanders at random, now and then turns toward the spiders' shared target for a few seconds, and
// eats the local creature that comes within 5 units.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/RaycastHit.h"

namespace eng {
class GameObject;
class Rigidbody;
class SphereCollider;
class Transform;
}  // namespace eng

namespace game {

class SpiderMove : public eng::Component {
  public:
    // Measured from the surface of the spider's body: its root sits under a body three to six
    // units across, so a creature touching the body is already more than 5 from the root.
    static constexpr float kBiteReach = 5;

    // The spiders' own random stream. They draw every frame; on the process-wide generator those
    // draws would move everything drawn after them (where a creature respawns, say) by however
    // many frames passed before the room answered. Seeded by the nest.
    static void SeedRandom(std::uint32_t seed);
    static int RandomRange(int minInclusive, int maxExclusive);  // min when max <= min
    static float RandomRange(float minInclusive, float maxInclusive);

    eng::Ref<eng::GameObject> SpiderModel;
    eng::Ref<eng::GameObject> CheckFront;
    eng::Ref<eng::GameObject> CheckBackBelow;
    eng::Ref<eng::GameObject> CheckBelow;
    eng::Ref<eng::GameObject> CheckFrontBelow;
    float maxSpeed = 2;
    float minSpeed = 0.3f;
    bool touchSomething = false;
    float speed = 6;
    float pSize = 20;
    eng::RaycastHit hit;
    eng::Transform* pTrans = nullptr;
    float pChaseTimer = 10;

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    void CheckMovement();
    void Brain();
    void Chase();

  private:
    // The nearest surface along the probe's own forward within `length`, not this spider itself.
    bool Probe(const eng::Ref<eng::GameObject>& probe, float length, eng::RaycastHit& found) const;
    void Push();
    void Bite();

    eng::Ref<eng::Rigidbody> pBody;
    eng::Ref<eng::SphereCollider> pBodySphere;
};

}  // namespace game
