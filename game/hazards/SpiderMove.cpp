// A spider: crawling by its four probes, random wandering, chasing the shared target, biting.
#include "game/hazards/SpiderMove.h"

#include <cmath>
#include <random>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationState.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/core/GameTile.h"
#include "game/hazards/SpiderSpawnScript.h"
#include "game/hud/GUIScript.h"
#include "game/player/GoodyScript.h"

namespace game {

namespace {

// Each frame Update probes the surroundings and crawls, lets Brain make a random decision, wraps
// the position through GameTile and then tries to bite. Each physics step FixedUpdate presses the
// body onto its surface and, while a chase runs, turns it toward the nest's shared target. The two
// loops meet in touchSomething, which CheckMovement writes and Push reads, and in pChaseTimer,
// which Brain counts down and FixedUpdate tests. Awake must come first, because it sets pTrans,
// which the movement code uses without a null check.
constexpr const char* kEatenReason = "...eaten by a spider...";
const eng::Vector3 kCentreOfMass{0, -10, 0};
const eng::Vector3 kPush{0, -10, 0};

// One generator serves every spider and the nest, so each draw shifts what the next caller gets.
// Until SeedRandom is called it runs from seed 1.
std::mt19937& Stream() {
    static std::mt19937 stream(1);
    return stream;
}

// The probes look at the world as the last physics step left it: taking in every transform moved
// since would cost each of the 28 rays a frame a walk over all the garden's colliders, far more
// than the rays (docs/physics.md), for poses at most one step newer.
class WithoutTransformSync {
  public:
    WithoutTransformSync() : was_(eng::Physics::autoSyncTransforms) {
        eng::Physics::autoSyncTransforms = false;
    }
    ~WithoutTransformSync() { eng::Physics::autoSyncTransforms = was_; }
    WithoutTransformSync(const WithoutTransformSync&) = delete;
    WithoutTransformSync& operator=(const WithoutTransformSync&) = delete;

  private:
    bool was_;
};

// A missing part gives an empty reference, which the users tolerate: Probe reports no hit and
// Brain leaves the walk animation alone.
eng::Ref<eng::GameObject> Child(eng::Transform& root, const char* name) {
    eng::Transform* found = root.Find(name);
    return found ? &found->gameObject() : nullptr;
}

}  // namespace

void SpiderMove::SeedRandom(std::uint32_t seed) {
    Stream().seed(seed);
}

int SpiderMove::RandomRange(int minInclusive, int maxExclusive) {
    // An empty range returns early without using up a draw, and keeps the distribution below from
    // getting an upper bound under its lower one, which the standard forbids.
    if (maxExclusive <= minInclusive) return minInclusive;
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(Stream());
}

float SpiderMove::RandomRange(float minInclusive, float maxInclusive) {
    // One raw draw is scaled to 0 to 1 with both ends reachable. A unit of 0.5 between 1.5 and 3
    // gives 2.25.
    const float unit =
        static_cast<float>(Stream()() - Stream().min()) / static_cast<float>(Stream().max() - Stream().min());
    return minInclusive + (maxInclusive - minInclusive) * unit;
}

void SpiderMove::Awake() {
    eng::Transform& me = transform();
    pTrans = &me;
    // The template names its parts; a spider put together by hand may set them itself.
    if (!SpiderModel) SpiderModel = Child(me, "SpiderModel");
    if (!CheckFront) CheckFront = Child(me, "CheckFront");
    if (!CheckBackBelow) CheckBackBelow = Child(me, "CheckBackBelow");
    if (!CheckBelow) CheckBelow = Child(me, "CheckBelow");
    if (!CheckFrontBelow) CheckFrontBelow = Child(me, "CheckFrontBelow");
}

void SpiderMove::Start() {
    // The size lands between 15 and 30 and replaces the default 20. Probe lengths, walking speed
    // and bite reach all scale with it.
    pSize = RandomRange(1.5f, 3.0f) * 10;
    pTrans = &transform();
    pTrans->SetLocalScale(eng::Vector3(pSize, pSize, pSize));
    pBody = gameObject().GetComponent<eng::Rigidbody>();
    if (pBody) pBody->SetCenterOfMass(kCentreOfMass);
    pBodySphere = gameObject().GetComponent<eng::SphereCollider>();
}

void SpiderMove::Update() {
    CheckMovement();
    Brain();
    // The position is read after CheckMovement has moved the spider, and the wrap comes before
    // Bite so that the bite is measured from the final place. The transform is written only when
    // wrapping changed something.
    const eng::Vector3 at = pTrans->position();
    const eng::Vector3 wrapped = GameTile::Tile(at);
    if (wrapped != at) pTrans->SetPosition(wrapped);
    Bite();
}

void SpiderMove::FixedUpdate() {
    Push();
    if (pChaseTimer > 0) Chase();
}

// Collects all hits along the ray and keeps the nearest that isn't part of this spider; a single
// nearest-hit query could stop at the spider's own collider. On a miss, found keeps its old
// content, so callers must look at the result first.
bool SpiderMove::Probe(const eng::Ref<eng::GameObject>& probe, float length, eng::RaycastHit& found) const {
    if (!probe) return false;
    const eng::Transform& from = probe->transform();
    bool any = false;
    for (const eng::RaycastHit& candidate :
         eng::Physics::RaycastAll(from.position(), from.forward(), length, eng::Physics::kAllLayers,
                                  eng::QueryTriggerInteraction::Ignore)) {
        eng::GameObject* object = candidate.gameObject();
        if (object && object->transform().IsChildOf(*pTrans)) continue;
        // The first accepted hit is taken whatever its distance, because found may still hold a
        // shorter one from an earlier probe or frame.
        if (!any || candidate.distance < found.distance) found = candidate;
        any = true;
    }
    return any;
}

// Forward steps add up: with the three lower probes all hitting, the spider covers 0.5 + 0.2 + 1 =
// 1.7 times speed, or 10.2 units a second at speed 6. Turns and steps apply at once, so a later
// probe attached to the spider already looks from the new pose.
void SpiderMove::CheckMovement() {
    const float dt = eng::Time::deltaTime;
    const WithoutTransformSync probesOnly;
    touchSomething = false;
    if (Probe(CheckFront, pSize * 0.3f, hit)) {
        // Rear up to climb what stands in the way, unless it is another spider.
        if (!(hit.gameObject() && hit.gameObject()->CompareTag("Spider")))
            pTrans->Rotate(eng::Vector3::right(), -15, eng::Space::Self);
        touchSomething = true;
    }
    if (Probe(CheckFrontBelow, pSize * 0.3f, hit)) {
        pTrans->Translate(eng::Vector3::forward() * (speed * 0.5f * dt), eng::Space::Self);
        touchSomething = true;
    } else {
        // Nothing ahead underfoot: bend over the edge.
        pTrans->Rotate(eng::Vector3::right(), 8, eng::Space::Self);
    }
    eng::RaycastHit below;
    if (Probe(CheckBackBelow, pSize * 0.25f, below)) {
        pTrans->Translate(eng::Vector3::forward() * (speed / 5 * dt), eng::Space::Self);
        touchSomething = true;
    }
    if (Probe(CheckBelow, pSize * 0.4f, below)) {
        pTrans->Translate(eng::Vector3::forward() * (speed * dt), eng::Space::Self);
        touchSomething = true;
    }
    // While any probe touches, gravity is off and the force from Push holds the spider instead;
    // otherwise it would be pulled off walls and ceilings.
    if (pBody) pBody->SetUseGravity(!touchSomething);
}

void SpiderMove::Brain() {
    // No random decision is drawn during a chase. Since the timer starts at 10, a new spider
    // chases for its first ten seconds.
    if (pChaseTimer > 0) {
        pChaseTimer -= eng::Time::deltaTime;
        return;
    }
    // The draw runs from 1 to 999, so each of the four actions has a chance of 1 in 999 per call.
    switch (RandomRange(1, 1000)) {
        case 1: {
            // At size 20 the default limits 0.3 and 2 give speeds from 3 to 20, and the walk
            // animation then plays at 0.6 to 4.
            speed = RandomRange(minSpeed, maxSpeed) * pSize * 0.5f;
            auto* animation = SpiderModel ? SpiderModel->GetComponent<eng::Animation>() : nullptr;
            if (eng::AnimationState* walk = animation ? animation->GetState("Walk") : nullptr)
                walk->SetSpeed(speed * 0.2f);
            break;
        }
        case 2:
            pTrans->Rotate(eng::Vector3::up(), static_cast<float>(RandomRange(-20, -1)), eng::Space::Self);
            break;
        case 3:
            pTrans->Rotate(eng::Vector3::up(), static_cast<float>(RandomRange(1, 20)), eng::Space::Self);
            break;
        case 4:
            // The upper bound is exclusive, so a chase lasts 1, 2, 3 or 4 seconds.
            pChaseTimer = static_cast<float>(RandomRange(1, 5));
            break;
        default:
            break;
    }
}

void SpiderMove::Push() {
    if (!pBody) return;
    if (touchSomething)
        pBody->AddRelativeForce(kPush);  // onto whatever it walks on, a wall or a ceiling too
    else
        pBody->AddForce(kPush);
}

void SpiderMove::Chase() {
    eng::Transform* target = SpiderSpawnScript::gTarget.Get();
    if (!target || !pBody) return;
    const eng::Vector3 local = pTrans->InverseTransformPoint(target->position());
    // The bearing is zero straight ahead and positive to the right: a target at local x 1, z 1
    // lies at 45 degrees.
    const float bearing = std::atan2(local.x, local.z) * eng::Mathf::Rad2Deg;
    const eng::Vector3 wanted = eng::Vector3::up() * (bearing * 5 * eng::Time::fixedDeltaTime);
    // Subtracting the present spin makes the impulse correct only the difference, so a body
    // already turning at the wanted rate gets none.
    pBody->AddTorque(wanted - pBody->angularVelocity(), eng::ForceMode::Impulse);
}

void SpiderMove::Bite() {
    eng::Vector3 from = pTrans->position();
    float reach = kBiteReach;
    if (const eng::SphereCollider* body = pBodySphere.Get()) {
        from = pTrans->TransformPoint(body->center());
        // The collider's radius is in local units, so it is scaled by pSize: radius 0.15 at size
        // 20 adds 3, for a reach of 8. Without a sphere collider the reach stays 5, measured from
        // the root.
        reach += body->radius() * pSize;
    }
    if (!GoodyScript::IsCloser(from, reach) || GoodyScript::gDead > 0) return;
    GoodyScript::Hurt(1);
    GUIScript::gDeathReason = kEatenReason;
    GoodyScript::gKiller = &gameObject();
}

}  // namespace game
