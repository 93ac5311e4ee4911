// VectorCurve: a Vector3 over time from keys, interpolated linearly or as a cubic Hermite spline with
// per-key tangents (units per second). Used for local positions and scales.
#pragma once

#include <vector>

#include "engine/math/Vector3.h"

namespace eng {

struct VectorKey {
    float time = 0;
    Vector3 value{0, 0, 0};
    Vector3 inTangent{0, 0, 0};   // slope arriving at this key
    Vector3 outTangent{0, 0, 0};  // slope leaving it
};

enum class CurveInterpolation { Linear, Hermite };

class VectorCurve {
  public:
    VectorCurve() = default;
    // Keys are sorted by time; keys at the same time keep their order (a step).
    explicit VectorCurve(std::vector<VectorKey> keys, CurveInterpolation mode = CurveInterpolation::Linear);

    // Hermite with tangents from the neighbouring keys (Catmull-Rom on uneven spacing); the end keys
    // get flat tangents, so a curve eases in and out.
    static VectorCurve Smooth(std::vector<VectorKey> keys);

    // Before the first key the first value, after the last the last value.
    Vector3 Evaluate(float time) const;

    const std::vector<VectorKey>& keys() const { return keys_; }
    CurveInterpolation interpolation() const { return mode_; }
    float duration() const { return keys_.empty() ? 0.0f : keys_.back().time; }

  private:
    std::vector<VectorKey> keys_;
    CurveInterpolation mode_ = CurveInterpolation::Linear;
};

}  // namespace eng
