// PhysicsSystem: runs the Bullet world in the frame: PhysicsStep(dt) after FixedUpdate, trigger
// callbacks in AfterPhysicsStep. Colliders and bodies register with the world's system when they
// wake; the first one to wake adds the system if the world has none.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/System.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"

namespace eng {

class Collider;
class Rigidbody;
class World;

class PhysicsSystem : public System {
  public:
    PhysicsSystem();
    ~PhysicsSystem() override;

    // The world's physics system, added to it when missing.
    static PhysicsSystem& Of(World& world);
    // The current world's system, or nullptr when it has none (queries then find nothing).
    static PhysicsSystem* Current();

    void PhysicsStep(float dt) override;
    void AfterPhysicsStep() override;
    void OnObjectDestroyed(GameObject& object) override;

    // Queries (Physics:: forwards here).
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                 bool hitTriggers, RaycastHit* hit);
    std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                       int layerMask, bool hitTriggers);
    std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int layerMask,
                                         bool hitTriggers);
    // Takes in transforms moved by code, and colliders or bodies added, changed or switched off.
    void SyncTransforms();

    int colliderCount() const;
    int bodyCount() const;

  private:
    friend class Collider;
    friend class Rigidbody;
    void Register(Collider& collider);
    void Unregister(Collider& collider, bool reportExits);
    void Register(Rigidbody& body);
    void Unregister(Rigidbody& body);
    void MarkStructureDirty();
    void MarkShapeDirty(Collider& collider);
    void BodyChanged(Rigidbody& body);  // mass, kinematic flag, constraints or centre of mass

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
