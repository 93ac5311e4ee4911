// Rigidbody: the component's own state, and the forces it gathers until the next physics step.
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsSystem.h"

namespace eng {

using physics_detail::FromBt;
using physics_detail::ToBt;

namespace {

// The component keeps its own copy of mass, drag, constraints and velocities, so these can be set
// before a simulated body exists. Awake joins the world's physics system, and setters that alter
// the body's setup then report through BodyChanged. Forces and torques gather in the pending
// fields until the next step, while impulses and velocity changes act at once through SetVelocity
// and SetAngularVelocity, which also strip frozen axes.
float NonNegative(float v) {
    return std::isfinite(v) ? std::max(v, 0.0f) : 0.0f;
}

// Zeroes the components of v along frozen world axes (bit offset: 1 for position, 4 for rotation).
Vector3 Unfrozen(const Vector3& v, unsigned constraints, int firstBit) {
    Vector3 out = v;
    // With firstBit 4, axis 1 tests bit 5 (mask 32), which clears y of an angular velocity.
    for (int axis = 0; axis < 3; ++axis)
        if (constraints & (1u << (firstBit + axis))) out[axis] = 0;
    return out;
}

}  // namespace

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    if (system_) system_->Unregister(*this);
}

void Rigidbody::Awake() {
    // A second Awake returns here, so the body is not registered twice.
    if (system_) return;
    system_ = &PhysicsSystem::Of(gameObject().world());
    system_->Register(*this);
}

void Rigidbody::OnDestroy() {
    if (system_) system_->Unregister(*this);
}

void Rigidbody::SetMass(float mass) {
    // A zero or negative mass becomes 1e-7 and NaN or infinity becomes 1, so the divisions by
    // mass_ below have no zero divisor.
    mass_ = std::isfinite(mass) ? std::max(mass, 1e-7f) : 1.0f;
    if (system_) system_->BodyChanged(*this);
}

void Rigidbody::SetDrag(float drag) {
    drag_ = NonNegative(drag);
}
void Rigidbody::SetAngularDrag(float drag) {
    angularDrag_ = NonNegative(drag);
}

void Rigidbody::SetCenterOfMass(const Vector3& local) {
    centerOfMass_ = local;
    if (system_) system_->BodyChanged(*this);
}

void Rigidbody::SetIsKinematic(bool on) {
    if (isKinematic_ == on) return;
    isKinematic_ = on;
    if (system_) system_->BodyChanged(*this);
}

void Rigidbody::SetConstraints(unsigned constraints) {
    // Bits outside kFreezeAll are dropped. The stored velocities then lose their frozen axes
    // before BodyChanged runs, so the system sees values that agree with the flags.
    constraints_ = constraints & kFreezeAll;
    velocity_ = Unfrozen(velocity_, constraints_, 1);
    angularVelocity_ = Unfrozen(angularVelocity_, constraints_, 4);
    if (system_) system_->BodyChanged(*this);
}

void Rigidbody::SetFreezeRotation(bool on) {
    SetConstraints(on ? (constraints_ | kFreezeRotation) : (constraints_ & ~kFreezeRotation));
}

void Rigidbody::SetVelocity(const Vector3& v) {
    velocity_ = Unfrozen(v, constraints_, 1);
    ApplyVelocityToBody();
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    angularVelocity_ = Unfrozen(w, constraints_, 4);
    ApplyVelocityToBody();
}

void Rigidbody::ApplyVelocityToBody() {
    // Before a body exists the velocities just stay in the members. Both are pushed together, so
    // SetVelocity also rewrites the body's spin from angularVelocity_.
    if (!entry_ || !entry_->body) return;
    entry_->body->setLinearVelocity(ToBt(velocity_));
    entry_->body->setAngularVelocity(ToBt(angularVelocity_));
}

Vector3 Rigidbody::position() const {
    // A pending MovePosition target is reported straight away, before the step carries it out.
    return hasMovePosition_ ? movePosition_ : transform().position();
}
Quaternion Rigidbody::rotation() const {
    return hasMoveRotation_ ? moveRotation_ : transform().rotation();
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (isKinematic_) return;
    switch (mode) {
        case ForceMode::Force:
            pendingForce_ += force;
            break;
        case ForceMode::Acceleration:
            // Stored as a force: an acceleration of 2 on a mass of 3 adds 6 newtons.
            pendingForce_ += force * mass_;
            break;
        case ForceMode::Impulse:
            // An impulse of 10 on a mass of 2 adds 5 to the velocity immediately.
            SetVelocity(velocity_ + force / mass_);
            break;
        case ForceMode::VelocityChange:
            SetVelocity(velocity_ + force);
            break;
    }
}

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) {
    // rotation() may be a pending MoveRotation target, and the force then follows that new
    // heading.
    AddForce(rotation() * force, mode);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (isKinematic_) return;
    switch (mode) {
        case ForceMode::Force:
            pendingTorque_ += torque;
            break;
        case ForceMode::Acceleration:
            // Kept apart from pendingTorque_, because turning it into a torque takes the inertia,
            // which this component does not hold.
            pendingAngularAccel_ += torque;
            break;
        case ForceMode::Impulse:
            if (entry_ && entry_->body) {
                entry_->body->applyTorqueImpulse(ToBt(torque));
                // Bullet applies the inertia; reading the result back keeps angularVelocity_ in
                // step and removes frozen axes.
                SetAngularVelocity(FromBt(entry_->body->getAngularVelocity()));
            } else {
                // Not in a world yet: no inertia known, so the mass stands in for it.
                SetAngularVelocity(angularVelocity_ + torque / mass_);
            }
            break;
        case ForceMode::VelocityChange:
            SetAngularVelocity(angularVelocity_ + torque);
            break;
    }
}

void Rigidbody::AddRelativeTorque(const Vector3& torque, ForceMode mode) {
    AddTorque(rotation() * torque, mode);
}

void Rigidbody::MovePosition(const Vector3& position) {
    // Only stored here, so the last call before a step wins.
    movePosition_ = position;
    hasMovePosition_ = true;
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
    moveRotation_ = rotation.normalized();
    hasMoveRotation_ = true;
}

}  // namespace eng
