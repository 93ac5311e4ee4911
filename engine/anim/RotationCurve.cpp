// RotationCurve: slerp between quaternion keys.
#include "engine/anim/RotationCurve.h"

#include "engine/anim/CurveKeys.h"

namespace eng {

using curve_keys::SegmentStart;
using curve_keys::SortKeys;

// Sorts the keys once at construction so that Evaluate can hold the end values outside the key
// range and slerp inside it.
RotationCurve::RotationCurve(std::vector<RotationKey> keys) : keys_(std::move(keys)) {
    SortKeys(keys_);
}

Quaternion RotationCurve::Evaluate(float time) const {
    if (keys_.empty()) return Quaternion::identity();
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // An ordinary time that gets here lies strictly between the first and last keys, so at least
    // two keys exist.
    const std::size_t i = SegmentStart(keys_, time);
    const RotationKey& a = keys_[i];
    const RotationKey& b = keys_[i + 1];
    const float span = b.time - a.time;
    if (span <= 0.0f) return b.value;
    return Quaternion::Slerp(a.value, b.value, (time - a.time) / span);
}

}  // namespace eng
