// Rigidbody: puts its object under the physics simulation. The colliders on the object and on its
// children (down to a child with its own Rigidbody) form its shape; each step the body's pose is
// written to the transform, and a transform moved by code teleports the body.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/ForceMode.h"

namespace eng {

class PhysicsSystem;
namespace physics_detail {
struct BodyEntry;
}

class Rigidbody : public Component {
  public:
    Rigidbody();
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void SetMass(float mass);  // clamped to at least 1e-7
    // Each step: velocity *= max(0, 1 - drag·dt), angular velocity likewise with angularDrag.
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    // In the object's local axes, unscaled; the body turns about this point.
    const Vector3& centerOfMass() const { return centerOfMass_; }
    void SetCenterOfMass(const Vector3& local);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool on) { useGravity_ = on; }
    // A kinematic body ignores forces and gravity; it moves only by its transform or MovePosition.
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool on);
    unsigned constraints() const { return constraints_; }
    void SetConstraints(unsigned constraints);  // RigidbodyConstraints flags
    bool freezeRotation() const { return (constraints_ & kFreezeRotation) == kFreezeRotation; }
    void SetFreezeRotation(bool on);

    Vector3 velocity() const { return velocity_; }
    void SetVelocity(const Vector3& v);
    Vector3 angularVelocity() const { return angularVelocity_; }  // radians per second, world axes
    void SetAngularVelocity(const Vector3& w);

    // World pose of the body (the transform's, until the next step writes it).
    Vector3 position() const;
    Quaternion rotation() const;

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);  // body axes
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    // Moves the body there in the next step (kinematic bodies sweep, others are placed).
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    void Awake() override;
    void OnDestroy() override;

  private:
    friend class PhysicsSystem;
    void ApplyVelocityToBody();

    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    Vector3 centerOfMass_;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    unsigned constraints_ = kConstraintsNone;
    Vector3 velocity_;
    Vector3 angularVelocity_;

    // Accumulated until the next step, in world axes.
    Vector3 pendingForce_;         // newtons
    Vector3 pendingTorque_;        // newton-metres
    Vector3 pendingAngularAccel_;  // rad/s², torque in Acceleration mode
    bool hasMovePosition_ = false;
    bool hasMoveRotation_ = false;
    Vector3 movePosition_;
    Quaternion moveRotation_;

    PhysicsSystem* system_ = nullptr;
    physics_detail::BodyEntry* entry_ = nullptr;
};

}  // namespace eng
