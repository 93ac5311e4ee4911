// The physics system: keeps Bullet's world in step with the scene's colliders and bodies, steps it,
// reads trigger contacts from the contact manifolds, and answers ray and overlap queries.
#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/Rigidbody.h"

namespace eng {

using namespace physics_detail;

namespace {

// Mirrors the scene's colliders and rigid bodies in a Bullet world: solid colliders that may join
// a body become children of its compound shape, other attached ones get their own collision
// object. Registration just records an entry and sets a dirty flag; SyncStructure later decides
// where colliders belong and rebuilds bodies, and SyncTransforms carries moved poses over. A step
// runs both, applies forces, simulates, writes poses back and compares trigger contacts with the
// previous step. The resulting events wait until AfterPhysicsStep delivers them. Queries sync
// first, then filter Bullet's results through the entries in the user pointers.
constexpr int kAllGroups =
    kGroupBody | kGroupStatic | kGroupStaticTrigger | kGroupMovingPart | kGroupMovingTrigger;

// PairFilter wants each side's mask to hold the other side's group, so the cases must agree:
// static leaves out moving parts, and moving parts leave out static. Bodies and moving triggers
// fall to the default and accept every group.
int MaskFor(int group) {
    switch (group) {
        case kGroupStatic:
            return kGroupBody | kGroupMovingTrigger;
        case kGroupStaticTrigger:
            return kGroupBody | kGroupMovingTrigger | kGroupMovingPart;
        case kGroupMovingPart:
            return kGroupBody | kGroupStaticTrigger | kGroupMovingTrigger;
        default:
            return kAllGroups;
    }
}

// Pose of the shape of a collider that is its own object: its transform, plus the shape's offset.
btTransform StandalonePose(const Collider& c, const Vector3& offset, bool ignoreRotation) {
    const Transform& t = c.transform();
    const Quaternion rot = ignoreRotation ? Quaternion::identity() : t.rotation();
    // The offset is already scaled, so it is only rotated: offset (0, 1, 0) on an object at (5, 0,
    // 0) turned 90 degrees about z lands at (4, 0, 0).
    return btTransform(ToBt(rot), ToBt(t.position() + rot * offset));
}

// The body's frame in Bullet: the object's pose moved to the centre of mass.
btTransform BodyFrame(const Vector3& position, const Quaternion& rotation, const Vector3& centerOfMass) {
    // WriteBack undoes this by subtracting rotation * centerOfMass; a change to one needs the same
    // change in the other.
    return btTransform(ToBt(rotation), ToBt(position + rotation * centerOfMass));
}

bool LayerInMask(const GameObject& o, int mask) {
    const int layer = o.layer();
    // The cast makes a mask of -1 a full set of 32 bits. The range check comes first so that the
    // shift stays defined.
    return layer >= 0 && layer < 32 && (static_cast<unsigned>(mask) & (1u << layer)) != 0;
}

struct OwnerInfo {
    Rigidbody* mover = nullptr;
    int layer = 0;
};

OwnerInfo InfoOf(const btCollisionObject* o) {
    OwnerInfo info;
    // The user index tells which entry type the untyped pointer holds. Both must be set before the
    // object joins the world, because Bullet can run the pair filter while adding it.
    if (o->getUserIndex() == kOwnerCollider) {
        auto* e = static_cast<ColliderEntry*>(o->getUserPointer());
        info.mover = e->mover;
        info.layer = e->collider->gameObject().layer();
    } else if (o->getUserIndex() == kOwnerBody) {
        auto* b = static_cast<BodyEntry*>(o->getUserPointer());
        info.mover = b->rb;
        // The layer is read from the object at the time of the call, so a layer changed by code
        // counts for pairs formed afterwards.
        info.layer = b->rb->gameObject().layer();
    }
    return info;
}

// Broadphase filter: groups, the layer matrix, and no contacts between parts of one body.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
            !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
            return false;
        const OwnerInfo ia = InfoOf(static_cast<const btCollisionObject*>(a->m_clientObject));
        const OwnerInfo ib = InfoOf(static_cast<const btCollisionObject*>(b->m_clientObject));
        // A trigger or mesh collider carried by a body has that body as its mover, so it does not
        // pair with the body itself or with its other carried colliders. Two static colliders both
        // have a null mover and must not match here.
        if (ia.mover && ia.mover == ib.mover) return false;
        return !Physics::GetIgnoreLayerCollision(ia.layer, ib.layer);
    }
};

// The collider behind one side of a contact or ray hit. `index` is the compound child index on
// bodies (Bullet reports it there); on a lone collider it is a triangle index and is not needed.
ColliderEntry* EntryOf(const btCollisionObject* o, int index) {
    if (o->getUserIndex() == kOwnerCollider) return static_cast<ColliderEntry*>(o->getUserPointer());
    if (o->getUserIndex() == kOwnerBody) {
        auto* b = static_cast<BodyEntry*>(o->getUserPointer());
        // The child index works as an index into parts because RebuildBody fills the compound and
        // the list together. Without a usable index the first part stands for the body; a body
        // without parts gives nullptr, which the callers reject.
        if (index >= 0 && index < static_cast<int>(b->parts.size()))
            return b->parts[static_cast<std::size_t>(index)];
        return b->parts.empty() ? nullptr : b->parts.front();
    }
    return nullptr;
}

struct QueryFilter {
    int layerMask;
    bool hitTriggers;
    bool Accepts(const ColliderEntry* e) const {
        // The layer and the enabled state are read live, so a collider disabled since the last
        // step drops out of queries before the next step detaches it.
        if (!e || !e->attached) return false;
        if (e->trigger && !hitTriggers) return false;
        return LayerInMask(e->collider->gameObject(), layerMask) && e->collider->isActiveAndEnabled();
    }
    // Cheap pre-check on the broadphase proxy; bodies are checked part by part later.
    bool MayAccept(const btBroadphaseProxy* proxy) const {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // A body can hold parts on different layers, so the proxy alone cannot settle it; Accepts
        // decides later for the part that was hit.
        if (o->getUserIndex() == kOwnerBody) return true;
        if (o->getUserIndex() != kOwnerCollider) return false;
        return Accepts(static_cast<const ColliderEntry*>(o->getUserPointer()));
    }
};

// One ray hit before it becomes a RaycastHit. The fraction runs from 0 to 1 along the clipped ray,
// not along maxDistance, and triangle stays -1 when there is none to report.
struct RayRecord {
    ColliderEntry* entry = nullptr;
    float fraction = 1;
    btVector3 normal;
    int triangle = -1;
};

RayRecord RecordOf(const btCollisionWorld::LocalRayResult& r) {
    RayRecord rec;
    const btCollisionObject* o = r.m_collisionObject;
    // Bullet uses this one field for two things: the child index when the shape is a compound, the
    // triangle index when it is a mesh. It is absent for a lone convex shape.
    const int shapeIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    rec.entry = EntryOf(o, o->getUserIndex() == kOwnerBody ? shapeIndex : -1);
    rec.fraction = r.m_hitFraction;
    rec.normal = r.m_hitNormalLocal;
    // For a body the number was a child index, so it must not be passed on as a triangle.
    if (o->getUserIndex() == kOwnerCollider) rec.triangle = shapeIndex;
    return rec;
}

struct ClosestRay : btCollisionWorld::RayResultCallback {
    QueryFilter filter;
    RayRecord best;
    explicit ClosestRay(QueryFilter f) : filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.MayAccept(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        RayRecord rec = RecordOf(r);
        // A rejected hit returns the old fraction, so it does not shorten the ray. Otherwise a
        // skipped trigger in front of a wall would hide the wall.
        if (!filter.Accepts(rec.entry) || rec.fraction >= m_closestHitFraction) return m_closestHitFraction;
        // Bullet may give the normal in the object's own axes; the basis turns it into world axes.
        if (!normalInWorldSpace)
            rec.normal = r.m_collisionObject->getWorldTransform().getBasis() * rec.normal;
        best = rec;
        // Lowering the fraction lets Bullet pass over whatever lies farther along the ray.
        m_closestHitFraction = rec.fraction;
        m_collisionObject = r.m_collisionObject;
        return m_closestHitFraction;
    }
};

struct AllRays : btCollisionWorld::RayResultCallback {
    QueryFilter filter;
    std::vector<RayRecord> hits;  // nearest per collider
    explicit AllRays(QueryFilter f) : filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.MayAccept(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        RayRecord rec = RecordOf(r);
        if (!filter.Accepts(rec.entry)) return m_closestHitFraction;
        if (!normalInWorldSpace)
            rec.normal = r.m_collisionObject->getWorldTransform().getBasis() * rec.normal;
        m_collisionObject = r.m_collisionObject;
        // A mesh can report several triangles along one ray, and a body several parts. Entries are
        // compared, so two parts of one body give two hits, while one mesh gives just its nearest.
        auto it =
            std::find_if(hits.begin(), hits.end(), [&](const RayRecord& h) { return h.entry == rec.entry; });
        if (it == hits.end())
            hits.push_back(rec);
        else if (rec.fraction < it->fraction)
            *it = rec;
        return m_closestHitFraction;  // keep going: every collider along the ray
    }
};

struct SphereContacts : btCollisionWorld::ContactResultCallback {
    QueryFilter filter;
    const btCollisionObject* probe;
    std::vector<Collider*> found;
    SphereContacts(QueryFilter f, const btCollisionObject* p) : filter(f), probe(p) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.MayAccept(proxy); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // A positive distance is a gap between the shapes, so the collider is near but not
        // overlapping.
        if (cp.getDistance() > 0) return 0;
        // Bullet may put the probe on either side, and the child index has to come from the side
        // that is not the probe.
        const bool firstIsProbe = w0->getCollisionObject() == probe;
        const btCollisionObject* other = firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
        ColliderEntry* e = EntryOf(other, firstIsProbe ? index1 : index0);
        if (!filter.Accepts(e)) return 0;
        // Several contact points can belong to one collider; it is listed once.
        if (std::find(found.begin(), found.end(), e->collider) == found.end()) found.push_back(e->collider);
        return 0;
    }
};

// Where the ray [0, maxDistance] leaves the box, or a negative value when it misses it.
float ExitDistance(const btVector3& mn, const btVector3& mx, const Vector3& o, const Vector3& d,
                   float maxDistance) {
    // Narrows the span [t0, t1] by one pair of box planes per axis. For a box from -1 to 1, origin
    // (-5, 0, 0), direction +x and maxDistance 100, x gives 4 to 6 and the result is 6. With
    // maxDistance 5 the result is 5, and with 3 the span is empty and the result is -1.
    float t0 = 0, t1 = maxDistance;
    for (int axis = 0; axis < 3; ++axis) {
        const float lo = mn[axis], hi = mx[axis];
        // A ray parallel to these planes would divide by nearly zero; it can meet the box only if
        // its origin lies between them.
        if (std::fabs(d[axis]) < 1e-12f) {
            if (o[axis] < lo || o[axis] > hi) return -1;
            continue;
        }
        float a = (lo - o[axis]) / d[axis], b = (hi - o[axis]) / d[axis];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return -1;
    }
    return t1;
}

using TriggerPair = std::pair<Collider*, Collider*>;

// Puts the two pointers in a fixed order, so a contact reported as (a, b) in one step and (b, a)
// in the next is the same pair to the sort and the set differences.
TriggerPair Ordered(Collider* a, Collider* b) {
    return a < b ? TriggerPair{a, b} : TriggerPair{b, a};
}

}  // namespace

// Owns the Bullet world and the entries. Member order matters: the world points to the dispatcher,
// broadphase, solver and configuration, so they are built before it and destroyed after it.
struct PhysicsSystem::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
    btSphereShape emptyShape{0.01f};  // stands in for a body without colliders (it collides with nothing)

    // Entries are allocated one by one because user pointers, entry_ links and part lists hold
    // their addresses, which must survive growth of these vectors.
    std::vector<std::unique_ptr<ColliderEntry>> colliders;
    std::vector<std::unique_ptr<BodyEntry>> bodies;
    bool structureDirty = true;

    // These are raw pointers, so a collider has to be taken out of this list when it unregisters.
    std::vector<TriggerPair> touching;  // sorted; trigger pairs in contact after the last step
    // Events can wait between the step and their delivery, so they hold Refs, which Deliver tests
    // before use.
    struct TriggerEvent {
        Ref<Collider> a, b;
        bool enter;
    };
    std::vector<TriggerEvent> pending;

    Impl() {
        world.setGravity(btVector3(0, 0, 0));  // each body gets its own (Physics::gravity, or none)
        world.setForceUpdateAllAabbs(false);   // static shapes are updated when they move
        world.getPairCache()->setOverlapFilterCallback(&filter);
    }

    // --- bookkeeping ---
    static Rigidbody* FindMover(const Collider& c) {
        // Starts at the collider's own object and walks up, so the nearest body wins. A Rigidbody
        // without an entry is not registered here and is passed over in favour of one higher up.
        for (const Transform* t = &c.transform(); t; t = t->parent())
            if (auto* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->entry_) return rb;
        return nullptr;
    }

    // --- colliders that are their own Bullet object ---
    void AddStandalone(ColliderEntry& e) {
        Collider& c = *e.collider;
        // The scale is baked into the shape and remembered, so that SyncStandalone can tell a
        // change of scale from a plain move.
        e.scale = c.transform().lossyScale();
        e.shape = c.CreateShape(e.scale);
        e.shapeVersion = c.ShapeVersion();
        e.object = std::make_unique<btCollisionObject>();
        // A Bullet object needs some shape, so one without triangles borrows the small shared
        // sphere.
        e.object->setCollisionShape(e.shape ? e.shape.get() : &emptyShape);
        e.object->setUserPointer(&e);
        e.object->setUserIndex(kOwnerCollider);
        // A collider carried by a body is kinematic because it follows its transform; without a
        // body it is static.
        int flags = e.mover ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        // With this flag Bullet still finds contacts but does not push. CollectTouchingTriggers
        // picks trigger manifolds by the same flag.
        if (e.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        e.object->setCollisionFlags(flags);
        // Triggers must stay awake, or Bullet skips their pairs with sleeping bodies.
        e.object->setActivationState(e.trigger || e.mover ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        e.object->setWorldTransform(StandalonePose(c, c.ShapeOffset(e.scale), c.IgnoresRotation()));
        e.transformVersion = c.transform().version();
        const int group = e.trigger ? (e.mover ? kGroupMovingTrigger : kGroupStaticTrigger)
                                    : (e.mover ? kGroupMovingPart : kGroupStatic);
        // A collider without a shape stays out of every pair.
        world.addCollisionObject(e.object.get(), group, e.shape ? MaskFor(group) : 0);
    }

    // The object leaves the world before it and its shape are freed, since Bullet holds plain
    // pointers to both. For a collider inside a compound there is no object and nothing happens.
    void RemoveStandalone(ColliderEntry& e) {
        if (!e.object) return;
        world.removeCollisionObject(e.object.get());
        e.object.reset();
        e.shape.reset();
    }

    void SyncStandalone(ColliderEntry& e) {
        Collider& c = *e.collider;
        // Checked before the transform, since an edit can come without a move. AddStandalone
        // records the new versions and pose, so nothing is left to do after it.
        if (c.ShapeVersion() != e.shapeVersion) {  // edited (terrain heights, a new size or mesh)
            RemoveStandalone(e);
            AddStandalone(e);
            return;
        }
        const unsigned version = e.transform->version();
        if (version == e.transformVersion) return;
        e.transformVersion = version;
        const Vector3 scale = c.transform().lossyScale();
        // For example, going from scale (1, 1, 1) to (2, 1, 1) needs a new shape, while a move or
        // turn at equal scale just needs the new pose below.
        if (!(scale == e.scale)) {  // the shape carries the scale: rebuild it
            RemoveStandalone(e);
            AddStandalone(e);
            return;
        }
        e.object->setWorldTransform(StandalonePose(c, c.ShapeOffset(e.scale), c.IgnoresRotation()));
        // The constructor turned off the automatic box updates for static objects, so without this
        // call pairs and rays would still use the box at the old place.
        world.updateSingleAabb(e.object.get());
    }

    // --- bodies ---
    void RemoveBodyFromWorld(BodyEntry& b) {
        if (!b.inWorld) return;
        world.removeRigidBody(b.body.get());
        b.inWorld = false;
    }

    // Expresses the part's world pose in the body's frame. With the body at (10, 0, 0), centre of
    // mass (0, 1, 0) and an unrotated part at (10, 3, 0) without offset, the frame sits at (10, 1,
    // 0) and the child at (0, 2, 0).
    btTransform PartPose(const BodyEntry& b, const ColliderEntry& part) const {
        const Transform& bt = b.rb->transform();
        const Transform& pt = part.collider->transform();
        const btTransform frame = BodyFrame(bt.position(), bt.rotation(), b.rb->centerOfMass());
        const Quaternion rot = pt.rotation();
        const btTransform world(ToBt(rot),
                                ToBt(pt.position() + rot * part.collider->ShapeOffset(part.scale)));
        return frame.inverse() * world;
    }

    void RebuildBody(BodyEntry& b) {
        Rigidbody& rb = *b.rb;
        // The Bullet body is about to be replaced, so its velocities are kept in the Rigidbody and
        // given to the new one below; a moving body keeps moving through a rebuild.
        if (b.body) {
            rb.velocity_ = FromBt(b.body->getLinearVelocity());
            rb.angularVelocity_ = FromBt(b.body->getAngularVelocity());
        }
        // The body leaves the world first and is freed before the motion state and the compound it
        // points to.
        RemoveBodyFromWorld(b);
        b.body.reset();
        b.motion.reset();
        b.parts.clear();
        b.partVersions.clear();
        b.dirty = false;
        // An inactive body ends here without a Bullet body. SyncStructure marks it dirty again
        // once its object becomes active, because inWorld then differs from the active state.
        if (!rb.gameObject().activeInHierarchy()) return;

        b.compound = std::make_unique<btCompoundShape>();
        for (auto& e : colliders) {
            if (e->body != &b) continue;
            e->scale = e->collider->transform().lossyScale();
            e->shape = e->collider->CreateShape(e->scale);
            e->shapeVersion = e->collider->ShapeVersion();
            // A part without a shape gets no child, so it must stay out of parts too, or the later
            // indices would no longer match the compound.
            if (!e->shape) continue;
            b.compound->addChildShape(PartPose(b, *e), e->shape.get());
            b.parts.push_back(e.get());
            b.partVersions.push_back(e->collider->transform().version());
        }
        btCollisionShape* shape =
            b.parts.empty() ? static_cast<btCollisionShape*>(&emptyShape) : b.compound.get();

        // Bullet takes mass 0 to mean that forces do not move the body, which a kinematic body
        // needs.
        const float mass = rb.isKinematic_ ? 0.0f : rb.mass_;
        btVector3 inertia(0, 0, 0);
        if (mass > 0) {
            if (b.parts.empty())
                inertia = btVector3(1, 1, 1) * (0.1f * mass);  // a solid ball of radius 0.5
            else
                b.compound->calculateLocalInertia(mass, inertia);
        }
        const Transform& t = rb.transform();
        b.motion =
            std::make_unique<btDefaultMotionState>(BodyFrame(t.position(), t.rotation(), rb.centerOfMass_));
        btRigidBody::btRigidBodyConstructionInfo info(mass, b.motion.get(), shape, inertia);
        info.m_linearDamping = 0;  // our own drag is applied each step instead
        info.m_angularDamping = 0;
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserPointer(&b);
        b.body->setUserIndex(kOwnerBody);
        // Without this flag, adding the body would overwrite its gravity with the world's.
        // ApplyForcesAndDrag sets it before each step instead.
        b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.body->setActivationState(DISABLE_DEACTIVATION);  // bodies never sleep
        if (rb.isKinematic_)
            b.body->setCollisionFlags(b.body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        ApplyConstraints(b);
        b.body->setLinearVelocity(ToBt(rb.velocity_));
        b.body->setAngularVelocity(ToBt(rb.angularVelocity_));
        // A kinematic body is moved by code, so nothing solid and still can push it: it pairs only
        // with bodies, triggers and moving parts.
        const int mask = b.parts.empty() ? 0 : rb.isKinematic_ ? kAllGroups & ~kGroupStatic : kAllGroups;
        world.addRigidBody(b.body.get(), kGroupBody, mask);
        b.inWorld = true;
        // Recorded so that SyncBody does not take the pose just used for a later move by code.
        b.transformVersion = t.version();
    }

    static void ApplyConstraints(BodyEntry& b) {
        const unsigned c = b.rb->constraints_;
        // Reads three neighbouring constraint bits as x, y and z, starting at bit 1 for position
        // and bit 4 for rotation. kFreezePositionY is bit 2, so factor(1) gives (1, 0, 1) and
        // forces and impulses cannot change y.
        auto factor = [c](int firstBit) {
            return btVector3((c >> firstBit) & 1 ? 0 : 1, (c >> (firstBit + 1)) & 1 ? 0 : 1,
                             (c >> (firstBit + 2)) & 1 ? 0 : 1);
        };
        b.body->setLinearFactor(factor(1));
        b.body->setAngularFactor(factor(4));
    }

    // A transform moved by code teleports its body; moved children update the compound.
    void SyncBody(BodyEntry& b) {
        if (!b.inWorld) return;
        Rigidbody& rb = *b.rb;
        const Transform& t = rb.transform();
        if (t.version() != b.transformVersion && rb.isKinematic_) {
            // Kinematic: Bullet sweeps it to the new pose in the next step (giving it a velocity).
            b.motion->setWorldTransform(BodyFrame(t.position(), t.rotation(), rb.centerOfMass_));
            b.transformVersion = t.version();
        } else if (t.version() != b.transformVersion) {
            const btTransform frame = BodyFrame(t.position(), t.rotation(), rb.centerOfMass_);
            // The world, interpolation and motion state poses are set together, so none keeps the
            // old place. The velocities are left alone.
            b.body->setWorldTransform(frame);
            b.body->setInterpolationWorldTransform(frame);
            b.motion->setWorldTransform(frame);
            // Lets a query made before the next step find the body at its new place.
            world.updateSingleAabb(b.body.get());
            b.transformVersion = t.version();
        }
        bool moved = false;
        for (std::size_t i = 0; i < b.parts.size(); ++i) {
            const unsigned v = b.parts[i]->collider->transform().version();
            if (v == b.partVersions[i]) continue;
            b.partVersions[i] = v;
            // The final `false` puts off the compound's bounds, which are then recomputed once
            // after the loop instead of once per moved part.
            b.compound->updateChildTransform(static_cast<int>(i), PartPose(b, *b.parts[i]), false);
            moved = true;
        }
        if (moved) {
            b.compound->recalculateLocalAabb();
            world.updateSingleAabb(b.body.get());
        }
    }

    // --- structure: which collider is where ---
    void Detach(ColliderEntry& e) {
        // The compound is not edited here; the mark makes SyncStructure rebuild the body from the
        // colliders that still point to it.
        if (e.body) e.body->dirty = true;
        RemoveStandalone(e);
        e.body = nullptr;
        e.mover = nullptr;
        e.attached = false;
    }

    void Resolve(ColliderEntry& e) {
        Collider& c = *e.collider;
        const bool want = c.isActiveAndEnabled();
        // A disabled or inactive collider has no mover and no body, so it compares equal to a
        // detached entry.
        Rigidbody* mover = want ? FindMover(c) : nullptr;
        // Triggers and colliders that do not join stay separate objects, but they still remember
        // the mover for pair filtering and for trigger callbacks.
        BodyEntry* body = (mover && !c.isTrigger() && c.JoinsBody()) ? mover->entry_ : nullptr;
        e.parent = c.transform().parent();
        // Leaves the Bullet side alone when the result is what is already in place; a structure
        // pass visits every collider, so most often this saves a rebuild. The shape version is
        // part of the test because an edited shape has to be made anew.
        if (want == e.attached && mover == e.mover && body == e.body && e.trigger == c.isTrigger() &&
            e.shapeVersion == c.ShapeVersion())
            return;
        Detach(e);
        if (!want) {
            // Pairs of a collider that was switched off are ended here, so its partners get their
            // exit with the next delivery.
            QueueExits(c);
            return;
        }
        e.trigger = c.isTrigger();
        e.mover = mover;
        e.body = body;
        e.attached = true;
        // The shape is not made yet: RebuildBody makes it after the other colliders are resolved,
        // so one rebuild takes in several changes.
        if (body)
            body->dirty = true;
        else
            AddStandalone(e);
    }

    // Cheap per-step check for what the core cannot tell us: enabled/active flips and re-parenting.
    bool NeedsResolve(const ColliderEntry& e) const {
        const Collider& c = *e.collider;
        return c.isActiveAndEnabled() != e.attached || c.transform().parent() != e.parent ||
               c.isTrigger() != e.trigger || c.ShapeVersion() != e.shapeVersion;
    }

    // Works in three passes: find bodies whose object was switched on or off, resolve colliders,
    // then rebuild dirty bodies. Rebuilding comes last because it collects parts through the body
    // links that Resolve sets.
    void SyncStructure(bool poll) {
        for (auto& b : bodies) {
            const bool active = b->rb->gameObject().activeInHierarchy();
            if (active != b->inWorld && (active || b->inWorld)) {
                b->dirty = true;
                // Colliders may gain or lose their place along with the body, so they are all
                // resolved again.
                structureDirty = true;
            }
        }
        // With poll set, colliders are checked one by one for changes that raise no flag. A query
        // passes false and comes here just when structureDirty is already set, which resolves them
        // all anyway.
        for (auto& e : colliders)
            if (structureDirty || (poll && NeedsResolve(*e))) Resolve(*e);
        structureDirty = false;
        for (auto& b : bodies)
            if (b->dirty) RebuildBody(*b);
    }

    void SyncTransforms() {
        for (auto& e : colliders)
            if (e->object) SyncStandalone(*e);
        for (auto& b : bodies)
            SyncBody(*b);
    }

    // --- triggers ---
    void QueueExits(Collider& c) {
        // Pairs are queued as exits while they are taken out. remove_if keeps the order of the
        // rest, so touching stays sorted as UpdateTriggers needs.
        auto it = std::remove_if(touching.begin(), touching.end(), [&](const TriggerPair& p) {
            if (p.first != &c && p.second != &c) return false;
            pending.push_back({p.first, p.second, false});
            return true;
        });
        touching.erase(it, touching.end());
    }

    std::vector<TriggerPair> CollectTouchingTriggers() {
        std::vector<TriggerPair> now;
        const int count = dispatcher.getNumManifolds();
        for (int i = 0; i < count; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const btCollisionObject* o0 = m->getBody0();
            const btCollisionObject* o1 = m->getBody1();
            // Skips manifolds between two solid objects. Triggers carry this flag because
            // AddStandalone sets it on them.
            if (!(o0->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) &&
                !(o1->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE))
                continue;
            for (int p = 0; p < m->getNumContacts(); ++p) {
                const btManifoldPoint& pt = m->getContactPoint(p);
                if (pt.getDistance() > 0) continue;  // near, not touching
                // For a body the contact's index picks the child that was touched, so the event
                // names that collider and not the body as a whole.
                ColliderEntry* a = EntryOf(o0, pt.m_index0);
                ColliderEntry* b = EntryOf(o1, pt.m_index1);
                if (!a || !b || a == b || (!a->trigger && !b->trigger)) continue;
                now.push_back(Ordered(a->collider, b->collider));
            }
        }
        // One pair may have several contact points; sorting puts equal pairs side by side for
        // unique and gives set_difference the order it requires.
        std::sort(now.begin(), now.end());
        now.erase(std::unique(now.begin(), now.end()), now.end());
        return now;
    }

    void UpdateTriggers() {
        std::vector<TriggerPair> now = CollectTouchingTriggers();
        std::vector<TriggerPair> began, ended;
        // With AB and CD touching before and AB and EF now, EF began and CD ended; AB is in both
        // lists and causes no event.
        std::set_difference(now.begin(), now.end(), touching.begin(), touching.end(),
                            std::back_inserter(began));
        std::set_difference(touching.begin(), touching.end(), now.begin(), now.end(),
                            std::back_inserter(ended));
        // Exits are queued ahead of enters, so a collider that moves from one trigger straight
        // into another leaves the first before it enters the second.
        for (const auto& p : ended)
            pending.push_back({p.first, p.second, false});
        for (const auto& p : began)
            pending.push_back({p.first, p.second, true});
        touching = std::move(now);
    }

    // Every component of the collider's object hears of it, and of the body's object when the
    // collider is a child of a body.
    static void Notify(Collider& self, Collider& other, bool enter, Rigidbody* mover) {
        GameObject* targets[2] = {&self.gameObject(), nullptr};
        // The body's object is added only when it is a different one, so a collider on the body's
        // own object is not told twice.
        if (mover && &mover->gameObject() != targets[0]) targets[1] = &mover->gameObject();
        for (GameObject* o : targets) {
            if (!o) continue;
            // Callbacks may add or remove components, so the receivers are copied before the first
            // call instead of walking the live list.
            std::vector<Ref<Component>> receivers;
            for (const auto& comp : o->components())
                receivers.emplace_back(comp.get());
            for (auto& r : receivers) {
                Component* comp = r.Get();
                Collider* otherAlive = Ref<Collider>(&other).Get();
                if (!comp || !otherAlive) continue;
                if (enter)
                    comp->OnTriggerEnter(other);
                else
                    comp->OnTriggerExit(other);
            }
        }
    }

    Rigidbody* MoverOf(const Collider& c) {
        const ColliderEntry* e = c.entry_;
        return e ? e->mover : nullptr;
    }

    // Takes the events by value: callbacks may queue new ones into pending without disturbing the
    // list being walked.
    void Deliver(std::vector<TriggerEvent> events) {
        for (auto& ev : events) {
            Ref<Collider> a = ev.a, b = ev.b;
            if (!a || !b) continue;
            // Both movers are read before the first callback, which could detach or unregister a
            // collider.
            Rigidbody* moverA = MoverOf(*a);
            Rigidbody* moverB = MoverOf(*b);
            Notify(*a, *b, ev.enter, moverA);
            // Tested again because the first round of callbacks may have destroyed one of the two.
            if (a && b) Notify(*b, *a, ev.enter, moverB);
        }
    }

    // --- step ---
    void ApplyForcesAndDrag(BodyEntry& b, float dt) {
        Rigidbody& rb = *b.rb;
        btRigidBody& body = *b.body;
        // A kinematic body takes no forces or drag. Bullet reads the target pose from the motion
        // state during the step and works out a velocity from the distance covered. Without a
        // requested move the target is the current transform.
        if (rb.isKinematic_) {
            const Vector3 p = rb.hasMovePosition_ ? rb.movePosition_ : rb.transform().position();
            const Quaternion q = rb.hasMoveRotation_ ? rb.moveRotation_ : rb.transform().rotation();
            b.motion->setWorldTransform(BodyFrame(p, q, rb.centerOfMass_));
            return;
        }
        // A dynamic body jumps to the requested pose first, and the step then carries on from
        // there with its velocity.
        if (rb.hasMovePosition_ || rb.hasMoveRotation_) {
            const btTransform frame = BodyFrame(rb.position(), rb.rotation(), rb.centerOfMass_);
            body.setWorldTransform(frame);
            body.setInterpolationWorldTransform(frame);
        }
        // Set again each step, so a change to Physics::gravity or to the body's own switch counts
        // from the next step on.
        body.setGravity(rb.useGravity_ ? ToBt(Physics::gravity) : btVector3(0, 0, 0));
        // Drag first, then this step's forces and gravity are integrated by Bullet:
        // v' = v·max(0, 1 - drag·dt) + (F/m + g)·dt.
        const float k = std::max(0.0f, 1.0f - rb.drag_ * dt);
        const float ka = std::max(0.0f, 1.0f - rb.angularDrag_ * dt);
        btVector3 w = body.getAngularVelocity() * ka;
        // This acceleration ignores inertia, so it is added straight to the velocity. Setting a
        // velocity bypasses the angular factor, so frozen axes are masked out by hand.
        w += ToBt(rb.pendingAngularAccel_ * dt) * body.getAngularFactor();
        body.setLinearVelocity(body.getLinearVelocity() * k);
        body.setAngularVelocity(w);
        body.applyCentralForce(ToBt(rb.pendingForce_));
        body.applyTorque(ToBt(rb.pendingTorque_));
        // Pending values count for one step; left in place they would push again in the next.
        rb.pendingForce_ = rb.pendingTorque_ = rb.pendingAngularAccel_ = Vector3();
    }

    void WriteBack(BodyEntry& b) {
        Rigidbody& rb = *b.rb;
        Transform& t = rb.transform();
        if (rb.isKinematic_) {
            if (rb.hasMovePosition_ || rb.hasMoveRotation_)
                t.SetPositionAndRotation(rb.position(), rb.rotation());
        } else {
            const btTransform& frame = b.body->getWorldTransform();
            const Quaternion q = FromBt(frame.getRotation());
            // Goes back from the centre of mass to the object's origin: a frame at (10, 1, 0)
            // without rotation and centre of mass (0, 1, 0) gives (10, 0, 0).
            t.SetPositionAndRotation(FromBt(frame.getOrigin()) - q * rb.centerOfMass_, q);
            rb.velocity_ = FromBt(b.body->getLinearVelocity());
            rb.angularVelocity_ = FromBt(b.body->getAngularVelocity());
        }
        rb.hasMovePosition_ = rb.hasMoveRotation_ = false;
        // The write above changed the transform's version. Storing it here, and those of the parts
        // below, keeps the next sync from taking the simulation's own result for a move by code.
        b.transformVersion = t.version();
        for (std::size_t i = 0; i < b.parts.size(); ++i)
            b.partVersions[i] = b.parts[i]->collider->transform().version();
    }

    void Step(float dt) {
        // Structure comes before transforms, so poses are synced on the objects that now exist,
        // and both come before forces, which need the rebuilt bodies.
        SyncStructure(true);
        SyncTransforms();
        for (auto& b : bodies)
            if (b->inWorld) ApplyForcesAndDrag(*b, dt);
        // Zero substeps makes Bullet take a single step of exactly dt, without splitting the time
        // or interpolating poses.
        world.stepSimulation(dt, 0, dt);
        for (auto& b : bodies)
            if (b->inWorld) WriteBack(*b);
        // Runs after the simulation, on the manifolds it just produced. This only queues events;
        // the callbacks run later from AfterPhysicsStep.
        UpdateTriggers();
    }

    // --- queries ---
    void SyncForQuery() {
        // Pending registrations and removals are taken in even when autoSyncTransforms is off;
        // that setting governs moved transforms.
        if (structureDirty) SyncStructure(false);
        if (Physics::autoSyncTransforms) SyncTransforms();
    }

    // Bullet's rays need two end points; the far one is where the ray leaves everything there is.
    bool ClipRay(const Vector3& origin, const Vector3& dir, float maxDistance, float& length) {
        // The bounds start inside out, so the first tree's box replaces them. The broadphase keeps
        // its objects in more than one tree, and the ray is clipped against the union of their
        // root boxes.
        btVector3 mn(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), mx = -mn;
        bool any = false;
        for (const btDbvt& set : broadphase.m_sets) {
            if (!set.m_root) continue;
            mn.setMin(set.m_root->volume.Mins());
            mx.setMax(set.m_root->volume.Maxs());
            any = true;
        }
        if (!any) return false;
        const float exit = ExitDistance(mn, mx, origin, dir, maxDistance);
        if (exit < 0) return false;
        // The small extra length keeps a surface lying exactly on the outer bounds from falling on
        // the ray's very end: an exit at 6 gives a ray of 6.01. The callers therefore check
        // maxDistance again.
        length = exit + 0.01f;
        return true;
    }

    RaycastHit MakeHit(const RayRecord& rec, const Vector3& origin, const Vector3& dir, float length) {
        RaycastHit hit;
        hit.collider = rec.entry->collider;
        // The fraction refers to the clipped length, so length 6 and fraction 0.5 mean distance 3.
        // This relies on dir being a unit vector.
        hit.distance = rec.fraction * length;
        hit.point = origin + dir * hit.distance;
        hit.normal = FromBt(rec.normal).normalized();
        hit.triangleIndex = rec.triangle;
        // Comes last, because a mesh collider reads the point and triangle filled in above and may
        // replace the normal.
        hit.collider->RefineHit(hit, dir);
        return hit;
    }
};

PhysicsSystem::PhysicsSystem() : impl_(std::make_unique<Impl>()) {}

PhysicsSystem::~PhysicsSystem() {
    // The colliders and bodies may outlive us (a world reset frees systems first): cut their links.
    for (auto& e : impl_->colliders) {
        impl_->RemoveStandalone(*e);
        // With system_ cleared, a collider destroyed later does not call back into this system.
        e->collider->system_ = nullptr;
        e->collider->entry_ = nullptr;
    }
    for (auto& b : impl_->bodies) {
        impl_->RemoveBodyFromWorld(*b);
        b->rb->system_ = nullptr;
        b->rb->entry_ = nullptr;
    }
}

// Adds the system to the world on first use, so a world gets one once something asks for it here.
PhysicsSystem& PhysicsSystem::Of(World& world) {
    if (auto* s = world.GetSystem<PhysicsSystem>()) return *s;
    auto system = std::make_shared<PhysicsSystem>();
    world.AddSystem(system);
    return *system;
}

// Unlike Of, this creates nothing and may return nullptr, which callers have to test.
PhysicsSystem* PhysicsSystem::Current() {
    return World::Get().GetSystem<PhysicsSystem>();
}

// Makes no Bullet object yet. The entry starts detached, and the next structure sync works out its
// body, trigger state and shape. The caller sets system_ itself.
void PhysicsSystem::Register(Collider& collider) {
    auto e = std::make_unique<ColliderEntry>();
    e->collider = &collider;
    e->transform = &collider.transform();
    collider.entry_ = e.get();
    impl_->colliders.push_back(std::move(e));
    impl_->structureDirty = true;
}

void PhysicsSystem::Unregister(Collider& collider, bool reportExits) {
    if (ColliderEntry* e = collider.entry_) {
        if (reportExits) {
            impl_->QueueExits(collider);
            auto exits = std::move(impl_->pending);
            impl_->pending.clear();
            // Others first: the collider itself is still whole, so callbacks may read it.
            std::vector<Impl::TriggerEvent> mine, rest;
            // Splits the queue: events that involve this collider go out now, while it can still
            // take callbacks, and the others wait for their normal delivery.
            for (auto& ev : exits)
                (ev.a == &collider || ev.b == &collider ? mine : rest).push_back(ev);
            impl_->pending = std::move(rest);
            // Delivered before Detach, so the mover is still known and the body's object hears of
            // the exit too.
            impl_->Deliver(std::move(mine));
        } else {
            // The quiet way out, used by the destructor: pairs are dropped without events, since a
            // callback would reach a half-destroyed collider.
            auto& t = impl_->touching;
            t.erase(std::remove_if(
                        t.begin(), t.end(),
                        [&](const TriggerPair& p) { return p.first == &collider || p.second == &collider; }),
                    t.end());
        }
        impl_->Detach(*e);
        auto& list = impl_->colliders;
        list.erase(std::remove_if(list.begin(), list.end(), [e](const auto& p) { return p.get() == e; }),
                   list.end());
    }
    collider.system_ = nullptr;
    collider.entry_ = nullptr;
}

void PhysicsSystem::Register(Rigidbody& body) {
    auto b = std::make_unique<BodyEntry>();
    b->rb = &body;
    body.entry_ = b.get();
    impl_->bodies.push_back(std::move(b));
    // Colliders already registered on or below this object may now belong to the body, so they are
    // resolved again.
    impl_->structureDirty = true;
}

void PhysicsSystem::Unregister(Rigidbody& body) {
    auto& list = impl_->bodies;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& b) { return b->rb == &body; });
    if (it != list.end()) {
        BodyEntry* b = it->get();
        impl_->RemoveBodyFromWorld(*b);
        // Tests the mover as well as the body, because carried triggers and meshes are separate
        // objects that know the body only as their mover. This runs before the entry is erased,
        // while those links still point to it.
        for (auto& e : impl_->colliders)
            if (e->body == b || e->mover == &body) impl_->Detach(*e);  // re-attached as static next sync
        list.erase(it);
        impl_->structureDirty = true;
    }
    body.system_ = nullptr;
    body.entry_ = nullptr;
}

void PhysicsSystem::MarkStructureDirty() {
    impl_->structureDirty = true;
}

void PhysicsSystem::MarkShapeDirty(Collider&) {
    impl_->structureDirty = true;
}

// A changed body is rebuilt as a whole at the next structure sync; RebuildBody carries its
// velocities over.
void PhysicsSystem::BodyChanged(Rigidbody& body) {
    if (body.entry_) body.entry_->dirty = true;
    impl_->structureDirty = true;
}

void PhysicsSystem::PhysicsStep(float dt) {
    // Written as !(dt > 0) so that NaN is turned away together with zero and negative times.
    if (!(dt > 0) || !std::isfinite(dt)) return;
    impl_->Step(dt);
}

void PhysicsSystem::AfterPhysicsStep() {
    // The queue is emptied before delivery, so events raised by callbacks wait for the next call
    // instead of growing the list in use.
    auto events = std::move(impl_->pending);
    impl_->pending.clear();
    impl_->Deliver(std::move(events));
}

void PhysicsSystem::OnObjectDestroyed(GameObject& object) {
    // Colliders go before bodies, so their exit events can still reach the object of a body that
    // is being destroyed with them.
    for (const auto& comp : object.components())
        if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->system_ == this) Unregister(*c, true);
    for (const auto& comp : object.components())
        if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->system_ == this) Unregister(*rb);
}

void PhysicsSystem::SyncTransforms() {
    // Polls as well, so enabled flips, new parents and edited shapes are taken in, and not just
    // moves.
    impl_->SyncStructure(true);
    impl_->SyncTransforms();
}

bool PhysicsSystem::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                            bool hitTriggers, RaycastHit* hit) {
    const Vector3 dir = direction.normalized();
    // A zero direction has no line to follow, and the negated comparison also turns away a NaN
    // distance.
    if (dir.sqrMagnitude() == 0 || !(maxDistance > 0)) return false;
    impl_->SyncForQuery();
    float length = 0;
    // Clipping keeps the far end near the scene. With the default maxDistance of 1e30 the end
    // point would be too far away for float precision to place a hit.
    if (!impl_->ClipRay(origin, dir, maxDistance, length)) return false;
    ClosestRay cb(QueryFilter{layerMask, hitTriggers});
    impl_->world.rayTest(ToBt(origin), ToBt(origin + dir * length), cb);
    if (!cb.best.entry) return false;
    RaycastHit h = impl_->MakeHit(cb.best, origin, dir, length);
    // Clipping may lengthen the ray a little: maxDistance 10 can give 10.01, and a hit at 10.005
    // must not count. This hit was the nearest one, so there is no closer one to fall back on.
    if (h.distance > maxDistance) return false;
    if (hit) *hit = h;
    return true;
}

std::vector<RaycastHit> PhysicsSystem::RaycastAll(const Vector3& origin, const Vector3& direction,
                                                  float maxDistance, int layerMask, bool hitTriggers) {
    std::vector<RaycastHit> out;
    const Vector3 dir = direction.normalized();
    if (dir.sqrMagnitude() == 0 || !(maxDistance > 0)) return out;
    impl_->SyncForQuery();
    float length = 0;
    if (!impl_->ClipRay(origin, dir, maxDistance, length)) return out;
    AllRays cb(QueryFilter{layerMask, hitTriggers});
    impl_->world.rayTest(ToBt(origin), ToBt(origin + dir * length), cb);
    for (const RayRecord& rec : cb.hits) {
        RaycastHit h = impl_->MakeHit(rec, origin, dir, length);
        // The same small overshoot is cut off here, hit by hit.
        if (h.distance <= maxDistance) out.push_back(h);
    }
    // Bullet reports hits in the order it walks its tree, so the promised nearest-first order is
    // made here.
    std::sort(out.begin(), out.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return out;
}

std::vector<Collider*> PhysicsSystem::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                                    bool hitTriggers) {
    if (!(radius >= 0) || !std::isfinite(radius)) return {};
    impl_->SyncForQuery();
    // A radius of 0 is allowed and works almost as a point test; the small minimum keeps the
    // sphere from having no size.
    btSphereShape sphere(std::max(radius, 1e-4f));
    // The probe stays outside the world and lives just for this call. contactTest checks it
    // against the world's objects, and the callback gets its address to tell it from the other
    // side.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    SphereContacts cb(QueryFilter{layerMask, hitTriggers}, &probe);
    impl_->world.contactTest(&probe, cb);
    return cb.found;
}

// Counts registered colliders, including disabled ones and those whose structure sync is still to
// come.
int PhysicsSystem::colliderCount() const {
    return static_cast<int>(impl_->colliders.size());
}
int PhysicsSystem::bodyCount() const {
    return static_cast<int>(impl_->bodies.size());
}

}  // namespace eng
