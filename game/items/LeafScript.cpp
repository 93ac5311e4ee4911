// The shared leaf: placing by a ray from above, the swaying drop, taking it and the room's events.
#include "game/items/LeafScript.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "game/core/GameScript.h"
#include "game/core/GameTile.h"
#include "game/net/EventPayload.h"
#include "game/net/GameProtocol.h"
#include "game/net/MUSScript.h"
#include "game/player/GoodyScript.h"
#include "game/remote/BaddyScript.h"

namespace game {

// Keeps this player's copy of the leaf in step with the room. NewLeaf makes it, Place picks a
// resting spot, Prepare lifts it above that spot, and Update tests for a taking and lets it fall
// through Drop. Taking it places it anew and sends the new spot to the room. Events from others
// come in through RecieveSubmitLeaf and end in Prepare as well. pID names the player who placed
// the leaf last, and that player answers a newcomer's question.
LeafScript* LeafScript::gLeaf = nullptr;

namespace {

constexpr eng::Color kWhite{1, 1, 1, 1};
constexpr float kRayStart = 400000;
// Longer than the start height, so the ray reaches down to y = -100000 and also meets ground below
// zero.
constexpr float kRayLength = 500000;

}  // namespace

LeafScript* LeafScript::NewLeaf() {
    if (!GameScript::gLeafPrefab) {
        eng::Log::Warning("no leaf template (Prefabs/LeafPrefab): this level has no leaf");
        return nullptr;
    }
    eng::GameObject* made =
        eng::World::Get().Instantiate(*GameScript::gLeafPrefab, kMadeAt, eng::Quaternion::identity());
    LeafScript* leaf = made ? made->GetComponent<LeafScript>() : nullptr;
    if (!leaf) {
        eng::Log::Warning("the leaf template carries no LeafScript");
        return nullptr;
    }
    // Until someone answers, this player counts as the placer, so a leaf in an otherwise empty
    // room still has one.
    leaf->pID = GameScript::gID;
    leaf->Place();
    gLeaf = leaf;
    // Set before the question goes out, so that an answer finds its handler. It looks up gLeaf on
    // each event instead of holding this leaf, so events after the leaf is destroyed are dropped.
    MUSScript::gLeafReceiver = [](const eng::net::Hashtable& nData) {
        if (gLeaf) gLeaf->RecieveSubmitLeaf(nData);
    };
    leaf->PrepareSubmitLeaf(leafaction::where);
    return leaf;
}

void LeafScript::OnDestroy() {
    // A newer leaf may already have taken the place of this one and must not be cleared.
    if (gLeaf == this) gLeaf = nullptr;
}

void LeafScript::Place() {
    if (eng::GameObject* sea = gameObject().world().Find("Sea")) pMinHeight = sea->transform().position().y;
    // Keeps the leaf 100 units inside the tile's edges: a width of 2000 gives -900 to 900 on both
    // axes.
    const float a = GameTile::gTileRect.width * 0.5f - 100;
    const float x = eng::Random::Range(-a, a);
    const float z = eng::Random::Range(-a, a);
    // These values stand when the ray meets nothing: the leaf then rests at the origin, not at the
    // x and z drawn above.
    eng::Vector3 position(0, 0, 0), normal(0, 1, 0);
    eng::RaycastHit hit;
    if (eng::Physics::Raycast(eng::Vector3(x, kRayStart, z), eng::Vector3::down(), hit, kRayLength)) {
        position = hit.point + hit.normal * 0.01f;
        normal = hit.normal;
    }
    // pMinHeight stays at -1000 in a level without a "Sea" object. With the sea at 20, a hit at 5
    // is raised to 20.
    if (position.y < pMinHeight) {
        position.y = pMinHeight;
        normal = eng::Vector3::up();
    }
    Prepare(position, normal);
}

void LeafScript::Prepare(const eng::Vector3& position, const eng::Vector3& normal) {
    pPos = position;
    pNor = normal;
    pFalling = true;
    eng::Transform& me = transform();
    me.SetPosition(pPos);
    // LookAt points the forward axis along the normal, and the quarter turn then brings the up
    // axis there, so the leaf lies along the surface. It must already stand at pPos, since LookAt
    // aims from its own position.
    me.LookAt(pPos + pNor, me.up());
    me.Rotate(eng::Vector3(90, 0, 0), eng::Space::Self);
    // The resting rotation is kept before any sway, because Drop swings around it and returns to
    // it. The lift comes last and leaves pPos as the target: a rest at 20 starts the fall at 2220.
    pStartRot = me.eulerAngles();
    me.Translate(eng::Vector3(0, kDropHeight, 0), eng::Space::World);
}

// Sends whatever pPos and pNor hold at the moment, so a new spot must be placed before this is
// called.
void LeafScript::PrepareSubmitLeaf(const char* action) {
    eng::net::Hashtable data;
    data.Set(key::action, std::string(action));
    MUSScript::VecToHash(data, pPos, key::teleportPos);
    MUSScript::VecToHash(data, pNor, key::leafNormal);
    data.Set(key::id, GameScript::gID);
    MUSScript::SubmitLeaf(data);
}

void LeafScript::PlayOwnSound() {
    if (auto* sound = gameObject().GetComponent<eng::AudioSource>()) sound->Play();
}

void LeafScript::RecieveSubmitLeaf(const eng::net::Hashtable& nData) {
    const std::string* action = payload::OptionalText(nData, key::action);
    if (!action) return;
    if (*action == leafaction::where) {
        // Only the player recorded as placer answers, which spares the room a reply from everyone
        // who has the leaf.
        if (pID == GameScript::gID) PrepareSubmitLeaf(leafaction::here);
        return;
    }
    if (*action != leafaction::gotLeaf && *action != leafaction::here) return;
    // Read everything before changing anything: a malformed event leaves the leaf as it was.
    const eng::Vector3 position = payload::Vector(nData, key::teleportPos);
    const eng::Vector3 normal = payload::Vector(nData, key::leafNormal);
    const std::int32_t sender = payload::Int32(nData, key::id);
    if (*action == leafaction::gotLeaf) PlayOwnSound();
    // Recording the sender passes on the duty to answer the next question.
    pID = sender;
    Prepare(position, normal);
    if (*action == leafaction::gotLeaf && GoodyScript::gThis)
        if (BaddyScript* taker = BaddyScript::FindBaddy(sender))
            GoodyScript::Feedback(taker->pName + " got the leaf", kWhite);
}

void LeafScript::Update() {
    PickUpWhenClose();
    if (pFalling) Drop();
}

void LeafScript::PickUpWhenClose() {
    // Measured from where the leaf is now, not from its resting place, so it can be caught in
    // mid-fall.
    if (!GoodyScript::IsCloser(transform().position(), kReach)) return;
    PlayOwnSound();
    // Sound and fireworks come before Place, which moves the leaf away to its next drop.
    if (GameScript::gFireworkPrefab)
        gameObject().world().Instantiate(*GameScript::gFireworkPrefab, transform().position(),
                                         eng::Quaternion::identity());
    GameScript::gLeaves += 1;
    eng::Prefs::SetInt(kLeavesKey, GameScript::gLeaves);
    // The taker places the next leaf, as every other player records on "gotleaf": were the taker to
    // keep an older placer, a newcomer's "where" could find nobody who thinks the leaf is theirs.
    pID = GameScript::gID;
    Place();
    PrepareSubmitLeaf(leafaction::gotLeaf);
    GoodyScript::Feedback("You got the leaf", kWhite);
}

void LeafScript::Drop() {
    eng::Transform& me = transform();
    const eng::Vector3 p = me.position();
    // The drop has three phases: a swaying fall while more than 50 units off in height, an easing
    // approach, and a snap to the exact rest within 1 unit. From 2200 up, the fall takes about
    // 21.5 seconds.
    const bool away = (p - pPos).sqrMagnitude() > 1;
    if (away && std::abs(p.y - pPos.y) > kEaseBelow) {
        me.Translate(eng::Vector3(0, -kFallSpeed * eng::Time::deltaTime, 0), eng::Space::World);
        const float t = static_cast<float>(eng::Time::time);
        const float n = eng::Mathf::PerlinNoise(4 * t, 0);
        const float b = n * std::sin(t) * 100;
        // The sway is set from the resting rotation each time, so it does not add up. With n = 0.5
        // and a sine of 1, b is 50: the leaf pitches 50 degrees, turns 30 and drifts 15 units a
        // second along its new forward axis.
        me.SetRotation(eng::Quaternion::Euler(pStartRot + eng::Vector3(b, n * 60, 0)));
        me.Translate(
            eng::Vector3::forward() * (eng::Time::deltaTime * eng::Mathf::Clamp(b, -1.0f, 1.0f) * 15),
            eng::Space::Self);
    } else if (away) {
        // Each update covers a hundredth of what is left, whatever the frame time; from 50 units
        // away it takes about 390 updates to come within 1.
        me.SetPosition(eng::Vector3::Lerp(p, pPos, 0.01f));
        me.SetRotation(eng::Quaternion::Slerp(me.rotation(), eng::Quaternion::Euler(pStartRot), 0.01f));
    } else {
        me.SetPositionAndRotation(pPos, eng::Quaternion::Euler(pStartRot));
        pFalling = false;
    }
}

}  // namespace game
