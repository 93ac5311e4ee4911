// Shared assertions for the maths tests: component-wise closeness with a readable failure message.
#pragma once

#include <gtest/gtest.h>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace eng {

inline ::testing::AssertionResult Near(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                                         << ", " << b.y << ", " << b.z << ")";
}

// Same rotation (q and -q alike), compared by what it does to two axes.
inline ::testing::AssertionResult SameRotation(const Quaternion& a, const Quaternion& b, float tol = 1e-4f) {
    auto r = Near(a * Vector3::forward(), b * Vector3::forward(), tol);
    if (!r) return r;
    return Near(a * Vector3::up(), b * Vector3::up(), tol);
}

}  // namespace eng
