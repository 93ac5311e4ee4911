// Physics: the world's settings and its queries (ray casts, overlaps). Queries see the poses of the
// moment they are made: transforms moved by code since the last step are taken in first.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"
#include "engine/physics/RaycastHit.h"

namespace eng {

class Collider;

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

class Physics {
  public:
    static constexpr int kAllLayers = -1;
    static constexpr int kDefaultRaycastLayers = kAllLayers;
    static constexpr float kInfinity = 1e30f;

    static Vector3 gravity;          // (0, -9.81, 0)
    static bool queriesHitTriggers;  // false: queries skip triggers unless asked
    // True: each query first takes in transforms moved since the last step (a few ns per collider).
    static bool autoSyncTransforms;

    // The first surface along the ray within maxDistance, on a layer of layerMask (bit per layer).
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
                        int layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        int layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
        return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
    }
    static bool Raycast(const Ray& ray, float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
        return Raycast(ray.origin, ray.direction, maxDistance, layerMask, triggers);
    }
    // One hit per collider met, nearest first.
    static std::vector<RaycastHit> RaycastAll(
        const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
        int layerMask = kDefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> RaycastAll(
        const Ray& ray, float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
        return RaycastAll(ray.origin, ray.direction, maxDistance, layerMask, triggers);
    }
    // The first surface between two points.
    static bool Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit,
                         int layerMask = kDefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Colliders whose shape touches or lies in the sphere (real shapes, not bounding boxes).
    static std::vector<Collider*> OverlapSphere(
        const Vector3& center, float radius, int layerMask = kAllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Bodies and colliders on these two layers pass through each other (new contacts from now on).
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    // Takes in transforms moved by code now (what autoSyncTransforms does before each query).
    static void SyncTransforms();

    // Back to the defaults above; tests use it.
    static void Reset();

  private:
    static std::uint32_t layerCollisionMasks_[32];
};

}  // namespace eng
