// What a ray cast reports about the surface it met first (or, for RaycastAll, each collider it met).
#pragma once

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace eng {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point;
    Vector3 normal;  // faces the ray's origin, also on the back of a one-sided triangle
    float distance = 0;
    // Mesh colliders: the mesh's UVs interpolated at the hit; terrain: the ground position as
    // fractions of the terrain's size; other shapes: (0, 0).
    Vector2 textureCoord;
    int triangleIndex = -1;  // mesh colliders only

    Transform* transform() const;
    GameObject* gameObject() const;
    Rigidbody* rigidbody() const;
};

}  // namespace eng
