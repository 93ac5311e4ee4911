// FloatCurve: sorted keys and their interpolation.
#include "engine/anim/FloatCurve.h"

#include <algorithm>

namespace eng {

// Sorts keys by time once, so that Evaluate can clamp at both ends and interpolate in the first
// segment reaching t.
FloatCurve::FloatCurve(std::vector<FloatKey> keys) : keys_(std::move(keys)) {
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const FloatKey& a, const FloatKey& b) { return a.time < b.time; });
}

float FloatCurve::Evaluate(float t) const {
    if (keys_.empty()) return 1.0f;
    if (t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    for (std::size_t i = 1; i < keys_.size(); ++i)
        if (t <= keys_[i].time) {
            const FloatKey& a = keys_[i - 1];
            const FloatKey& b = keys_[i];
            const float span = b.time - a.time;
            // Keys (0, 1) and (0.5, 3) at t = 0.25 give 1 + 2 * 0.25 / 0.5 = 2.
            return span > 0.0f ? a.value + (b.value - a.value) * (t - a.time) / span : b.value;
        }
    // Reached when t is NaN, which fails every comparison above.
    return keys_.back().value;
}

}  // namespace eng
