// CaterpillarCrawl: the probe, the turn, the crawl and the gluing of a caterpillar's head.
#include "game/player/CaterpillarCrawl.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "game/items/FlowerScript.h"

namespace game {

FlowerScript* CaterpillarCrawl::FlowerOf(eng::GameObject* object) {
    for (eng::Transform* t = object ? &object->transform() : nullptr; t; t = t->parent())
        if (auto* flower = t->gameObject().GetComponent<FlowerScript>()) return flower;
    return nullptr;
}

bool CaterpillarCrawl::Probe(eng::Transform& head, eng::RaycastHit& hit) {
    onSurface_ = eng::Physics::Raycast(head.position(), -head.up(), hit, kProbeLength, eng::Physics::kAllLayers);
    surfaceDistance_ = onSurface_ ? hit.distance : 0;
    if (!onSurface_) {
        surfaceNormal = eng::Vector3::up();
        head.SetRotation(eng::Quaternion::Euler(0, head.eulerAngles().y, 0));
        return false;
    }
    surfaceNormal = hit.normal;
    return true;
}

// It rides `rideHeight` above the surface, moved along its own up (the probe's line, so that a slope
// beginning under it cannot push it back off); with the surface further below, or none within the
// probe, it falls towards it, speeding up as a pressing force would make it.
void CaterpillarCrawl::Move(eng::Transform& head, float degrees, float distance) {
    eng::Quaternion rotation = head.rotation() * eng::Quaternion::Euler(0, degrees, 0);
    const eng::Quaternion wanted = eng::Quaternion::LookRotation(
        eng::Vector3::Cross(rotation * eng::Vector3::right(), surfaceNormal), surfaceNormal);
    rotation = eng::Quaternion::Lerp(rotation, wanted, 0.1f);
    const eng::Vector3 up = rotation * eng::Vector3::up();
    eng::Vector3 position = head.position();

    if (distance > 0) {
        // A wall or stone ahead stops it as its body sphere would; a slope it can climb does not.
        const eng::Vector3 forward = rotation * eng::Vector3::forward();
        eng::RaycastHit ahead;
        const bool blocked =
            eng::Physics::Raycast(position, forward, ahead, rideHeight + distance, eng::Physics::kAllLayers,
                                  eng::QueryTriggerInteraction::Ignore) &&
            eng::Vector3::Dot(ahead.normal, up) < kBlockingSlope && !FlowerOf(ahead.gameObject()) &&
            !(ahead.gameObject() && ahead.gameObject()->CompareTag("flower"));
        if (!blocked) position += forward * distance;
    }

    const float dt = eng::Time::fixedDeltaTime;
    const float gap = onSurface_ ? surfaceDistance_ - rideHeight : kProbeLength;
    float move = gap;  // along its own down: onto the ride height
    bool landed = true;
    if (gap > 0) {
        fallSpeed = (fallSpeed + kPress * dt) * (1 - kFallDrag * dt);
        const float fall = fallSpeed * dt;
        if (!onSurface_ || fall < gap) {
            move = fall;
            landed = false;
        }
    }
    if (landed) fallSpeed = 0;
    head.SetPositionAndRotation(position - up * move, rotation);
}

}  // namespace game
