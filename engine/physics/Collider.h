// Collider: the shape of an object for the physics world. Without a Rigidbody above it a collider is
// static; a trigger reports contacts (OnTriggerEnter/Exit) instead of pushing bodies apart.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics/RaycastHit.h"

class btCollisionShape;

namespace eng {

class PhysicsSystem;
class Rigidbody;
namespace physics_detail {
struct ColliderEntry;
}

class Collider : public Component {
  public:
    Collider();
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool on);
    // The body this collider moves with (its own object's or an ancestor's), or nullptr when static.
    Rigidbody* attachedRigidbody() const;

    void Awake() override;
    void OnDestroy() override;

  protected:
    // Call after changing anything CreateShape reads; the shape is rebuilt before the next query.
    void MarkShapeDirty();

    // The shape in the object's local axes with `scale` (the object's lossy scale) applied; may be
    // empty for a collider with nothing to collide (a mesh without triangles).
    virtual std::shared_ptr<btCollisionShape> CreateShape(const Vector3& scale) = 0;
    // Where the shape's origin sits, in the object's local axes (already scaled by `scale`).
    virtual Vector3 ShapeOffset(const Vector3& /*scale*/) const { return {}; }
    // Terrain is never rotated with its object.
    virtual bool IgnoresRotation() const { return false; }
    // Mesh and terrain colliders stay separate objects even under a body (Bullet cannot give a
    // moving triangle mesh a mass); they follow their transform.
    virtual bool JoinsBody() const { return true; }
    // Polled each step; a change rebuilds the shape (terrain uses it for edited heights).
    virtual unsigned ShapeVersion() const { return shapeVersion_; }
    // Fills in what only this kind of collider knows about a ray hit (texture coordinate, exact normal).
    virtual void RefineHit(RaycastHit& /*hit*/, const Vector3& /*rayDirection*/) const {}

  private:
    friend class PhysicsSystem;
    friend struct physics_detail::ColliderEntry;

    bool isTrigger_ = false;
    unsigned shapeVersion_ = 0;
    PhysicsSystem* system_ = nullptr;
    physics_detail::ColliderEntry* entry_ = nullptr;
};

}  // namespace eng
