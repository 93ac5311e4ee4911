// Key lookup shared by the curve types: sorting and finding the segment around a time.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace eng::curve_keys {

// Index of the last key at or before `time` (keys non-empty, time inside the key range).
template <class Key>
std::size_t SegmentStart(const std::vector<Key>& keys, float time) {
    auto it =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    return static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, (it - keys.begin()) - 1));
}

template <class Key>
void SortKeys(std::vector<Key>& keys) {
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

}  // namespace eng::curve_keys
