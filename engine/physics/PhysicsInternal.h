// Private to engine/physics: the Bullet side of colliders and bodies, and conversions to Bullet types.
// Only .cpp files include this header.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace eng {
class Collider;
class Rigidbody;
class Transform;
}  // namespace eng

namespace eng::physics_detail {

inline btVector3 ToBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

// Broadphase groups. Static shapes never pair with each other; everything pairs with bodies.
enum Group : int {
    kGroupBody = 1,            // a Rigidbody (dynamic or kinematic)
    kGroupStatic = 2,          // a solid collider with no body
    kGroupStaticTrigger = 4,   // a trigger with no body
    kGroupMovingPart = 8,      // a solid mesh collider carried by a body
    kGroupMovingTrigger = 16,  // a trigger carried by a body
};

// Marks what a btCollisionObject's user pointer holds.
enum OwnerKind : int { kOwnerNone = 0, kOwnerCollider = 1, kOwnerBody = 2 };

struct BodyEntry;

struct ColliderEntry {
    Collider* collider = nullptr;
    std::shared_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // set for colliders that are their own object
    BodyEntry* body = nullptr;                  // the body whose compound shape holds this one
    Rigidbody* mover = nullptr;                 // the body this collider moves with, joined or not
    Transform* parent = nullptr;                // parent when last resolved (re-parenting re-resolves)
    const Transform* transform = nullptr;       // the collider's own, kept at hand for per-query syncs
    bool attached = false;                      // in the world (alone or as a body part)
    bool trigger = false;
    unsigned transformVersion = ~0u;
    unsigned shapeVersion = ~0u;
    Vector3 scale{1, 1, 1};
};

struct BodyEntry {
    Rigidbody* rb = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btDefaultMotionState> motion;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderEntry*> parts;  // index = child index in the compound
    std::vector<unsigned> partVersions;
    unsigned transformVersion = ~0u;
    bool dirty = true;
    bool inWorld = false;
};

}  // namespace eng::physics_detail
