// Transform: hierarchy bookkeeping and the lazily cached local-to-world matrix.
#include "engine/core/Transform.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

// Keeps a tree of transforms that store local position, rotation and scale, and derives the world
// values on demand. Local setters end in MarkDirty, which flags the whole subtree; reading a world
// position, rotation or matrix runs UpdateCache, which refreshes the ancestors before the node
// itself. World setters convert their input into the parent's space and go through the local
// setters. SetParent keeps the parent pointer and both child lists in step.
Vector3 Divide(const Vector3& a, const Vector3& b) {
    // Under a parent flattened to zero on one axis no local scale can restore the world scale, so
    // that axis becomes 0 rather than infinity or NaN.
    auto div = [](float x, float y) { return y == 0 ? 0.0f : x / y; };
    return Vector3(div(a.x, b.x), div(a.y, b.y), div(a.z, b.z));
}

Vector3 Multiply(const Vector3& a, const Vector3& b) {
    return Vector3(a.x * b.x, a.y * b.y, a.z * b.z);
}

}  // namespace

Transform::~Transform() {
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    for (Transform* child : children_)
        child->parent_ = nullptr;
    if (!children_.empty()) GameObject::HierarchyChanged();
}

// --- hierarchy ---

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // IsChildOf counts a transform as its own child, so one test rejects both cases. A cycle would
    // make root() and IsChildOf loop forever.
    if (parent && parent->IsChildOf(*this)) {
        Log::Warning("Transform::SetParent: '" + gameObject().name() +
                     "' cannot become a child of itself or of its own descendant '" +
                     parent->gameObject().name() + "'");
        return;
    }
    // Read before parent_ changes; afterwards these would be worked out against the new parent.
    const Vector3 worldPosition = position();
    const Quaternion worldRotation = rotation();
    const Vector3 worldScale = lossyScale();

    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    GameObject::HierarchyChanged();
    // The local values are unchanged here, but under another parent they mean another place in the
    // world.
    MarkDirty();

    if (worldPositionStays) {
        // World scale 6 under a parent of scale 2 becomes local scale 3. The field can be written
        // directly because MarkDirty has just run and nothing has refreshed this node since.
        localScale_ = parent_ ? Divide(worldScale, parent_->lossyScale()) : worldScale;
        SetPositionAndRotation(worldPosition, worldRotation);
    }
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return *t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view step = path.substr(0, slash);
        // "a/b" leaves "b" for the next round. A path without a further slash leaves nothing,
        // which ends the loop, so "a/" finds the same child as "a".
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (Transform* child : current->children_)
            if (child->gameObject().name() == step) {
                next = child;
                // The first match is final: with two children called "arm", "arm/hand" is searched
                // under the first only, even if just the second has a hand.
                break;
            }
        if (!next) return nullptr;
        current = next;
    }
    // An empty path never leaves this transform and so finds nothing.
    return current == this ? nullptr : const_cast<Transform*>(current);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

void Transform::DetachChildren() {
    // SetParent takes the child out of children_, so the loop ends when the list is empty;
    // iterating over the list instead would break as it shrinks.
    while (!children_.empty())
        children_.back()->SetParent(nullptr, true);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    const auto& siblings = parent_->children_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

// --- local values ---

void Transform::SetLocalPosition(const Vector3& v) {
    localPosition_ = v;
    MarkDirty();
}

void Transform::SetLocalRotation(const Quaternion& q) {
    localRotation_ = q;
    MarkDirty();
}

void Transform::SetLocalScale(const Vector3& v) {
    localScale_ = v;
    MarkDirty();
}

Vector3 Transform::localEulerAngles() const {
    return localRotation_.eulerAngles();
}

void Transform::SetLocalEulerAngles(const Vector3& euler) {
    SetLocalRotation(Quaternion::Euler(euler.x, euler.y, euler.z));
}

// --- world values ---

Vector3 Transform::position() const {
    UpdateCache();
    return worldPosition_;
}

Quaternion Transform::rotation() const {
    UpdateCache();
    return worldRotation_;
}

// The product of the scales along the chain: exact without rotated, non-uniformly scaled parents.
Vector3 Transform::lossyScale() const {
    return parent_ ? Multiply(parent_->lossyScale(), localScale_) : localScale_;
}

void Transform::SetPosition(const Vector3& v) {
    // Under an unrotated parent at x = 10 with scale 2, world x = 16 becomes local x = 3.
    SetLocalPosition(parent_ ? parent_->worldToLocalMatrix().MultiplyPoint3x4(v) : v);
}

void Transform::SetRotation(const Quaternion& q) {
    // World rotation is parent * local, so the parent's inverse goes on the left; quaternion
    // products depend on their order.
    SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
}

Vector3 Transform::eulerAngles() const {
    return rotation().eulerAngles();
}

void Transform::SetEulerAngles(const Vector3& euler) {
    SetRotation(Quaternion::Euler(euler.x, euler.y, euler.z));
}

Vector3 Transform::forward() const {
    return rotation() * Vector3(0, 0, 1);
}
Vector3 Transform::right() const {
    return rotation() * Vector3(1, 0, 0);
}
Vector3 Transform::up() const {
    return rotation() * Vector3(0, 1, 0);
}

void Transform::SetForward(const Vector3& v) {
    SetRotation(Quaternion::LookRotation(v, Vector3(0, 1, 0)));
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    // Rotation first: the local position under a parent does not depend on this transform's rotation.
    SetRotation(q);
    SetPosition(p);
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    UpdateCache();
    return localToWorld_;
}

Matrix4x4 Transform::worldToLocalMatrix() const {
    return localToWorldMatrix().inverse();
}

// --- movement ---

void Transform::Translate(const Vector3& v, Space relativeTo) {
    SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(v) : v));
}

void Transform::Rotate(const Vector3& euler, Space relativeTo) {
    const Quaternion delta = Quaternion::Euler(euler.x, euler.y, euler.z);
    // A delta on the right turns about this transform's own axes, one on the left of the world
    // rotation about the world's axes.
    if (relativeTo == Space::Self)
        SetLocalRotation(localRotation_ * delta);
    else
        SetRotation(delta * rotation());
}

void Transform::Rotate(const Vector3& axis, float degrees, Space relativeTo) {
    const Quaternion delta = Quaternion::AngleAxis(degrees, axis);
    if (relativeTo == Space::Self)
        SetLocalRotation(localRotation_ * delta);
    else
        SetRotation(delta * rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    const Quaternion delta = Quaternion::AngleAxis(degrees, axis);
    // The offset from the point is turned, then added back: from x = 3, half a turn about the y
    // axis through x = 1 turns offset 2 into -2 and ends at x = -1.
    const Vector3 p = point + delta * (position() - point);
    SetPositionAndRotation(p, delta * rotation());
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
    const Vector3 direction = target - position();
    // Looking at its own position has no direction: keep the rotation rather than snap to identity.
    if (direction.x == 0 && direction.y == 0 && direction.z == 0) return;
    SetRotation(Quaternion::LookRotation(direction, worldUp));
}

void Transform::LookAt(const Transform& target, const Vector3& worldUp) {
    LookAt(target.position(), worldUp);
}

// --- conversions ---

Vector3 Transform::TransformPoint(const Vector3& p) const {
    return localToWorldMatrix().MultiplyPoint3x4(p);
}
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return worldToLocalMatrix().MultiplyPoint3x4(p);
}
Vector3 Transform::TransformDirection(const Vector3& d) const {
    return rotation() * d;
}
Vector3 Transform::InverseTransformDirection(const Vector3& d) const {
    return Quaternion::Inverse(rotation()) * d;
}
// Scale counts here, unlike in TransformDirection: with scale 2 and no rotation, (1, 0, 0) becomes
// (2, 0, 0).
Vector3 Transform::TransformVector(const Vector3& v) const {
    return localToWorldMatrix().MultiplyVector(v);
}
Vector3 Transform::InverseTransformVector(const Vector3& v) const {
    return worldToLocalMatrix().MultiplyVector(v);
}

// Refreshing first makes a pending change count. Several changes between two refreshes raise the
// number once, so compare it for equality with a remembered value.
unsigned Transform::version() const {
    UpdateCache();
    return version_;
}

// --- cache ---

void Transform::MarkDirty() {
    // This holds because UpdateCache cleans ancestors before a node, so a clean node never sits
    // below a dirty one. Clearing dirty_ elsewhere would leave descendants with stale values.
    if (dirty_) return;  // its descendants are dirty already
    dirty_ = true;
    for (Transform* child : children_)
        child->MarkDirty();
}

void Transform::UpdateCache() const {
    if (!dirty_) return;
    const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    if (parent_) {
        parent_->UpdateCache();
        localToWorld_ = parent_->localToWorld_ * local;
        // Rotation is composed from the quaternions rather than read back from the matrix, where
        // scale is mixed in.
        worldRotation_ = parent_->worldRotation_ * localRotation_;
        worldPosition_ = parent_->localToWorld_.MultiplyPoint3x4(localPosition_);
    } else {
        localToWorld_ = local;
        worldRotation_ = localRotation_;
        worldPosition_ = localPosition_;
    }
    dirty_ = false;
    ++version_;
}

}  // namespace eng
