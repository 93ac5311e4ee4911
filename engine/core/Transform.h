// Transform: position, rotation and scale of a GameObject under its parent. World values are derived
// from the parent chain and cached; children keep insertion order.
#pragma once

#include <string_view>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace eng {

class GameObject;

enum class Space { World, Self };

class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    ~Transform();
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    // Hierarchy.
    Transform* parent() const { return parent_; }
    // worldPositionStays keeps the world pose; otherwise the local values are kept. A parent that is
    // this transform or one of its descendants is refused with a log line (it would make a cycle).
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform& root();
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // "a/b/c" by child names; nullptr when a step is missing.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;  // true for itself too
    void DetachChildren();
    int GetSiblingIndex() const;

    // Local values.
    const Vector3& localPosition() const { return localPosition_; }
    const Quaternion& localRotation() const { return localRotation_; }
    const Vector3& localScale() const { return localScale_; }
    void SetLocalPosition(const Vector3& v);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& v);
    Vector3 localEulerAngles() const;
    void SetLocalEulerAngles(const Vector3& euler);

    // World values.
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 lossyScale() const;
    void SetPosition(const Vector3& v);
    void SetRotation(const Quaternion& q);
    Vector3 eulerAngles() const;
    void SetEulerAngles(const Vector3& euler);
    Vector3 forward() const;
    Vector3 right() const;
    Vector3 up() const;
    void SetForward(const Vector3& v);  // LookRotation(v, world up)
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    const Matrix4x4& localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;

    // Movement.
    void Translate(const Vector3& v, Space relativeTo = Space::Self);
    void Rotate(const Vector3& euler, Space relativeTo = Space::Self);
    void Rotate(const Vector3& axis, float degrees, Space relativeTo = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void LookAt(const Vector3& target, const Vector3& worldUp = Vector3(0, 1, 0));
    void LookAt(const Transform& target, const Vector3& worldUp = Vector3(0, 1, 0));

    // Conversions between local and world space.
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const;  // rotation only
    Vector3 InverseTransformDirection(const Vector3& d) const;
    Vector3 TransformVector(const Vector3& v) const;  // rotation and scale
    Vector3 InverseTransformVector(const Vector3& v) const;

    // Changes after this transform's world pose changed (counted when the pose is next computed);
    // renderers and colliders poll it.
    unsigned version() const;

  private:
    void MarkDirty();
    void UpdateCache() const;

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_ = Quaternion::identity();
    Vector3 localScale_{1, 1, 1};

    // World values are computed on demand. Invariant: a dirty transform has only dirty descendants,
    // so marking stops at the first transform that is already dirty.
    mutable bool dirty_ = true;
    mutable Matrix4x4 localToWorld_ = Matrix4x4::identity();
    mutable Quaternion worldRotation_ = Quaternion::identity();
    mutable Vector3 worldPosition_{0, 0, 0};
    mutable unsigned version_ = 0;
};

}  // namespace eng
