// Collider registration with the world's physics system and the shape-building of the primitives.
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace eng {

// Connects colliders to the physics system of their world and turns box, sphere and capsule
// settings into Bullet shapes. Awake registers and OnDestroy unregisters; in between, a setter
// changes a field and raises the shape version, which the system compares with the version it
// built from before it calls CreateShape again. The object's scale enters CreateShape by absolute
// value, so mirrored objects keep positive sizes.
Collider::Collider() = default;

// Unregister clears system_, so this does nothing after OnDestroy; otherwise the collider leaves
// without trigger callbacks, because its derived part is already destroyed.
Collider::~Collider() {
    if (system_) system_->Unregister(*this, false);
}

void Collider::Awake() {
    if (system_) return;
    system_ = &PhysicsSystem::Of(gameObject().world());
    system_->Register(*this);
}

void Collider::OnDestroy() {
    if (system_) system_->Unregister(*this, true);
}

void Collider::SetIsTrigger(bool on) {
    if (isTrigger_ == on) return;
    isTrigger_ = on;
    // Switching can move the collider between a body's compound shape and an object of its own.
    if (system_) system_->MarkStructureDirty();
}

Rigidbody* Collider::attachedRigidbody() const {
    // Until the system has attached the collider there is no resolved mover, so the hierarchy is
    // searched instead.
    if (entry_ && entry_->attached) return entry_->mover;
    return gameObject().GetComponentInParent<Rigidbody>();
}

void Collider::MarkShapeDirty() {
    ++shapeVersion_;
}

namespace {

float MaxAbs(float a, float b) {
    return std::max(std::fabs(a), std::fabs(b));
}
// NaN and infinity become 0, as do negative sizes.
float Positive(float v) {
    return std::isfinite(v) ? std::max(v, 0.0f) : 0.0f;
}

}  // namespace

void BoxCollider::SetCenter(const Vector3& c) {
    center_ = c;
    MarkShapeDirty();
}

void BoxCollider::SetSize(const Vector3& s) {
    size_ = {Positive(s.x), Positive(s.y), Positive(s.z)};
    MarkShapeDirty();
}

std::shared_ptr<btCollisionShape> BoxCollider::CreateShape(const Vector3& scale) {
    const Vector3 half = size_ * 0.5f;
    auto shape = std::make_shared<btBoxShape>(
        btVector3(half.x * std::fabs(scale.x), half.y * std::fabs(scale.y), half.z * std::fabs(scale.z)));
    // Bullet's box margin is inside the box; a thin box keeps a margin below its half thickness.
    const btVector3 h = shape->getHalfExtentsWithMargin();
    // Half extents (1, 0.01, 1) give min(0.04, 0.5, 0.005, 0.5) = 0.005.
    shape->setMargin(std::min({btScalar(0.04), h.x() * 0.5f, h.y() * 0.5f, h.z() * 0.5f}));
    return shape;
}

void SphereCollider::SetCenter(const Vector3& c) {
    center_ = c;
    MarkShapeDirty();
}

void SphereCollider::SetRadius(float r) {
    radius_ = Positive(r);
    MarkShapeDirty();
}

std::shared_ptr<btCollisionShape> SphereCollider::CreateShape(const Vector3& scale) {
    // A sphere cannot stretch, so the largest axis wins: radius 0.5 at scale (1, -3, 2) gives 1.5.
    const float s = std::max(MaxAbs(scale.x, scale.y), std::fabs(scale.z));
    return std::make_shared<btSphereShape>(radius_ * s);
}

void CapsuleCollider::SetCenter(const Vector3& c) {
    center_ = c;
    MarkShapeDirty();
}

void CapsuleCollider::SetRadius(float r) {
    radius_ = Positive(r);
    MarkShapeDirty();
}

void CapsuleCollider::SetHeight(float h) {
    height_ = Positive(h);
    MarkShapeDirty();
}

void CapsuleCollider::SetDirection(int axis) {
    direction_ = std::clamp(axis, 0, 2);
    MarkShapeDirty();
}

std::shared_ptr<btCollisionShape> CapsuleCollider::CreateShape(const Vector3& scale) {
    const float along = std::fabs(scale[direction_]);
    const float across = MaxAbs(scale[(direction_ + 1) % 3], scale[(direction_ + 2) % 3]);
    // Bullet's capsule height leaves out the caps: radius 0.5 and height 2 at scale 1 give a
    // cylinder of 2 - 2·0.5 = 1.
    const float r = radius_ * across;
    // A capsule shorter than its two caps is a sphere.
    const float cylinder = std::max(height_ * along - 2 * r, 0.0f);
    switch (direction_) {
        case 0:
            return std::make_shared<btCapsuleShapeX>(r, cylinder);
        case 2:
            return std::make_shared<btCapsuleShapeZ>(r, cylinder);
        default:
            return std::make_shared<btCapsuleShape>(r, cylinder);
    }
}

}  // namespace eng
