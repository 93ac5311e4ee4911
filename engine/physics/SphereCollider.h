// A sphere collider; the radius grows with the largest axis of the object's scale.
#pragma once

#include "engine/physics/Collider.h"

namespace eng {

class SphereCollider : public Collider {
  public:
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& c);
    float radius() const { return radius_; }
    void SetRadius(float r);

  protected:
    std::shared_ptr<btCollisionShape> CreateShape(const Vector3& scale) override;
    Vector3 ShapeOffset(const Vector3& scale) const override { return center_ * scale; }

  private:
    Vector3 center_;
    float radius_ = 0.5f;
};

}  // namespace eng
