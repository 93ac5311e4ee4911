// Gradient: sorted colour keys and their interpolation.
#include "engine/anim/Gradient.h"

#include <algorithm>

namespace eng {

// Sorts colour keys by time once, so that Evaluate can clamp at both ends and blend within the
// first segment reaching t.
Gradient::Gradient(std::vector<GradientKey> keys) : keys_(std::move(keys)) {
    // Stable, so keys sharing a time keep their given order and form a hard colour step there.
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const GradientKey& a, const GradientKey& b) { return a.time < b.time; });
}

Color Gradient::Evaluate(float t) const {
    if (keys_.empty()) return Color::white();
    if (t <= keys_.front().time) return keys_.front().color;
    if (t >= keys_.back().time) return keys_.back().color;
    for (std::size_t i = 1; i < keys_.size(); ++i)
        if (t <= keys_[i].time) {
            const GradientKey& a = keys_[i - 1];
            const GradientKey& b = keys_[i];
            const float span = b.time - a.time;
            // With keys at 0.2 and 0.6, t = 0.3 blends a quarter of the way.
            return span > 0.0f ? Color::Lerp(a.color, b.color, (t - a.time) / span) : b.color;
        }
    return keys_.back().color;
}

}  // namespace eng
