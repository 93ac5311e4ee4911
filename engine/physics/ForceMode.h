// How Rigidbody::AddForce and AddTorque read their argument.
#pragma once

namespace eng {

enum class ForceMode {
    Force,           // spread over the next step: velocity += F·dt/m
    Acceleration,    // like Force, ignoring mass: velocity += F·dt
    Impulse,         // at once: velocity += F/m
    VelocityChange,  // at once, ignoring mass: velocity += F
};

// Axes a body may not move along or turn about (world axes), combinable with |.
enum RigidbodyConstraints : unsigned {
    kConstraintsNone = 0,
    kFreezePositionX = 1u << 1,
    kFreezePositionY = 1u << 2,
    kFreezePositionZ = 1u << 3,
    kFreezeRotationX = 1u << 4,
    kFreezeRotationY = 1u << 5,
    kFreezeRotationZ = 1u << 6,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
    kFreezeAll = kFreezePosition | kFreezeRotation,
};

}  // namespace eng
