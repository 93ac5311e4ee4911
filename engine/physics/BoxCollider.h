// A box collider: `size` along the object's local axes around `center`, both scaled with the object.
#pragma once

#include "engine/physics/Collider.h"

namespace eng {

class BoxCollider : public Collider {
  public:
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& c);
    const Vector3& size() const { return size_; }
    void SetSize(const Vector3& s);

  protected:
    std::shared_ptr<btCollisionShape> CreateShape(const Vector3& scale) override;
    Vector3 ShapeOffset(const Vector3& scale) const override { return center_ * scale; }

  private:
    Vector3 center_;
    Vector3 size_{1, 1, 1};
};

}  // namespace eng
