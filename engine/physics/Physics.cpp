// Physics settings and the static query front: forwards to the current world's physics system.
#include "engine/physics/Physics.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace eng {

// Holds the global physics settings and passes static queries on to the physics system of the
// current world. When that world has no such system, a query finds nothing rather than creating
// one. The trigger choice is settled here into a plain bool, while syncing and distance limits are
// left to the system. The settings are static, so they are shared between worlds and last until
// changed or Reset.
Vector3 Physics::gravity{0, -9.81f, 0};
bool Physics::queriesHitTriggers = false;
bool Physics::autoSyncTransforms = true;
// Bit b of entry a set means layers a and b collide; the table is kept symmetric.
std::uint32_t Physics::layerCollisionMasks_[32] = {
    ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u,
    ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u,
};

namespace {

// UseGlobal reads the flag at the time of the query; Ignore ends up as false.
bool HitTriggers(QueryTriggerInteraction q) {
    return q == QueryTriggerInteraction::UseGlobal ? Physics::queriesHitTriggers
                                                   : q == QueryTriggerInteraction::Collide;
}

// Keeps both the array index and the shift by a layer number in range.
bool ValidLayer(int layer) {
    return layer >= 0 && layer < 32;
}

}  // namespace

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    PhysicsSystem* s = PhysicsSystem::Current();
    return s && s->Raycast(origin, direction, maxDistance, layerMask, HitTriggers(triggers), &hit);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    PhysicsSystem* s = PhysicsSystem::Current();
    // The null hit asks for a plain yes or no.
    return s && s->Raycast(origin, direction, maxDistance, layerMask, HitTriggers(triggers), nullptr);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    PhysicsSystem* s = PhysicsSystem::Current();
    if (!s) return {};
    return s->RaycastAll(origin, direction, maxDistance, layerMask, HitTriggers(triggers));
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, int layerMask,
                       QueryTriggerInteraction triggers) {
    const Vector3 d = end - start;
    // From (0, 0, 0) to (0, 0, 5) this becomes direction (0, 0, 1) with maxDistance 5; equal
    // points have no direction and so hit nothing.
    const float length = d.magnitude();
    if (length <= 0) return false;
    return Raycast(start, d / length, hit, length, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    PhysicsSystem* s = PhysicsSystem::Current();
    if (!s) return {};
    return s->OverlapSphere(center, radius, layerMask, HitTriggers(triggers));
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (!ValidLayer(layer1) || !ValidLayer(layer2)) return;
    // Both directions are written because GetIgnoreLayerCollision reads just one: ignoring 3 and 5
    // clears bit 5 of entry 3 and bit 3 of entry 5.
    auto set = [ignore](std::uint32_t& mask, int bit) {
        if (ignore)
            mask &= ~(1u << bit);
        else
            mask |= 1u << bit;
    };
    set(layerCollisionMasks_[layer1], layer2);
    set(layerCollisionMasks_[layer2], layer1);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    // A layer out of range counts as not ignored, so it does not block a pair.
    if (!ValidLayer(layer1) || !ValidLayer(layer2)) return false;
    return (layerCollisionMasks_[layer1] & (1u << layer2)) == 0;
}

void Physics::SyncTransforms() {
    if (PhysicsSystem* s = PhysicsSystem::Current()) s->SyncTransforms();
}

// Restores the settings alone; registered colliders and bodies stay as they are.
void Physics::Reset() {
    gravity = Vector3(0, -9.81f, 0);
    queriesHitTriggers = false;
    autoSyncTransforms = true;
    for (auto& m : layerCollisionMasks_)
        m = ~0u;
}

// A default hit, as after a miss, has no collider, so these accessors give nullptr.
Transform* RaycastHit::transform() const {
    return collider ? &collider->transform() : nullptr;
}
GameObject* RaycastHit::gameObject() const {
    return collider ? &collider->gameObject() : nullptr;
}
Rigidbody* RaycastHit::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}

}  // namespace eng
