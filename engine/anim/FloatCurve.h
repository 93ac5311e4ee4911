// FloatCurve: a number over 0..1 from keys, linearly interpolated; particles use it for size over life.
#pragma once

#include <utility>
#include <vector>

namespace eng {

struct FloatKey {
    float time = 0;
    float value = 1;
};

class FloatCurve {
  public:
    FloatCurve() = default;
    explicit FloatCurve(std::vector<FloatKey> keys);
    // 1 when there are no keys; the end values outside the key range.
    float Evaluate(float t) const;
    bool empty() const { return keys_.empty(); }

  private:
    std::vector<FloatKey> keys_;
};

}  // namespace eng
