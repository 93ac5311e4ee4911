// A token bucket: a steady rate with a burst allowance, for the per-peer operation and byte limits.
#pragma once

#include <algorithm>
#include <cstdint>

namespace rooms {

class TokenBucket {
  public:
    void Reset(double rate, double burst, std::int64_t nowMs) {
        rate_ = rate;
        burst_ = burst;
        tokens_ = burst;
        lastMs_ = nowMs;
    }

    // Takes `cost` tokens if they are there; false (nothing taken) otherwise.
    bool Take(double cost, std::int64_t nowMs) {
        if (nowMs > lastMs_) {
            tokens_ = std::min(burst_, tokens_ + rate_ * static_cast<double>(nowMs - lastMs_) / 1000.0);
            lastMs_ = nowMs;
        }
        if (tokens_ < cost) return false;
        tokens_ -= cost;
        return true;
    }

  private:
    double rate_ = 0;
    double burst_ = 0;
    double tokens_ = 0;
    std::int64_t lastMs_ = 0;
};

}  // namespace rooms
