// A capsule collider: `height` is the full length end to end along `direction` (0 = x, 1 = y, 2 = z).
#pragma once

#include "engine/physics/Collider.h"

namespace eng {

class CapsuleCollider : public Collider {
  public:
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& c);
    float radius() const { return radius_; }
    void SetRadius(float r);
    float height() const { return height_; }
    void SetHeight(float h);
    int direction() const { return direction_; }
    void SetDirection(int axis);  // clamped to 0..2

  protected:
    std::shared_ptr<btCollisionShape> CreateShape(const Vector3& scale) override;
    Vector3 ShapeOffset(const Vector3& scale) const override { return center_ * scale; }

  private:
    Vector3 center_;
    float radius_ = 0.5f;
    float height_ = 2;
    int direction_ = 1;
};

}  // namespace eng
