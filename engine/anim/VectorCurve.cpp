// VectorCurve: linear and Hermite evaluation, and smooth tangents.
#include "engine/anim/VectorCurve.h"

#include "engine/anim/CurveKeys.h"

namespace eng {

using curve_keys::SegmentStart;
using curve_keys::SortKeys;

// Sorts keys by time once, so that Evaluate can hold the end values outside the range and blend
// two neighbouring keys inside it. Smooth fills in the tangents first and then builds a Hermite
// curve through this constructor. Linear curves ignore the tangents.
VectorCurve::VectorCurve(std::vector<VectorKey> keys, CurveInterpolation mode)
    : keys_(std::move(keys)), mode_(mode) {
    SortKeys(keys_);
}

VectorCurve VectorCurve::Smooth(std::vector<VectorKey> keys) {
    // Slopes are taken from neighbours by index, so the keys must be in time order before the
    // loop.
    SortKeys(keys);
    const std::size_t n = keys.size();
    for (std::size_t i = 0; i < n; ++i) {
        Vector3 slope = Vector3::zero();
        if (i > 0 && i + 1 < n) {
            // Neighbours at 0 s and 3 s with values 0 and 6 give a slope of 2 per second.
            const float span = keys[i + 1].time - keys[i - 1].time;
            if (span > 0.0f) slope = (keys[i + 1].value - keys[i - 1].value) / span;
        }
        keys[i].inTangent = keys[i].outTangent = slope;
    }
    return VectorCurve(std::move(keys), CurveInterpolation::Hermite);
}

Vector3 VectorCurve::Evaluate(float time) const {
    if (keys_.empty()) return Vector3::zero();
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    const std::size_t i = SegmentStart(keys_, time);
    const VectorKey& a = keys_[i];
    const VectorKey& b = keys_[i + 1];
    const float span = b.time - a.time;
    if (span <= 0.0f) return b.value;
    const float s = (time - a.time) / span;
    if (mode_ == CurveInterpolation::Linear) return a.value + (b.value - a.value) * s;
    // Cubic Hermite basis; tangents are per second, so they scale with the segment's length.
    const float s2 = s * s, s3 = s2 * s;
    // At s = 0.5 the weights are h00 = 0.5, h10 = 0.125, h01 = 0.5 and h11 = -0.125.
    const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    return a.value * h00 + a.outTangent * (h10 * span) + b.value * h01 + b.inTangent * (h11 * span);
}

}  // namespace eng
