// RotationCurve: a local rotation over time from quaternion keys, spherically interpolated (shortest
// path) between neighbouring keys.
#pragma once

#include <vector>

#include "engine/math/Quaternion.h"

namespace eng {

struct RotationKey {
    float time = 0;
    Quaternion value = Quaternion::identity();
};

class RotationCurve {
  public:
    RotationCurve() = default;
    explicit RotationCurve(std::vector<RotationKey> keys);

    Quaternion Evaluate(float time) const;

    const std::vector<RotationKey>& keys() const { return keys_; }
    float duration() const { return keys_.empty() ? 0.0f : keys_.back().time; }

  private:
    std::vector<RotationKey> keys_;
};

}  // namespace eng
