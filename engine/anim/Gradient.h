// Gradient: a colour over 0..1 from keys, linearly interpolated; particles use it for colour over life.
#pragma once

#include <vector>

#include "engine/math/Color.h"

namespace eng {

struct GradientKey {
    float time = 0;  // 0..1
    Color color = Color::white();
};

class Gradient {
  public:
    Gradient() = default;
    explicit Gradient(std::vector<GradientKey> keys);
    // White when there are no keys; the end colours outside the key range.
    Color Evaluate(float t) const;
    bool empty() const { return keys_.empty(); }

  private:
    std::vector<GradientKey> keys_;
};

}  // namespace eng
