// Game time: frame durations from the wall clock or a fixed frame time, and the fixed-step accumulator.
#include "engine/core/Time.h"

#include <algorithm>
#include <chrono>

namespace eng {
namespace {

constexpr float kFixedDeltaTime = 0.02f;
constexpr float kMaximumDeltaTime = 1.0f / 3.0f;
// Frame times are floats summed in doubles: a step that is due within this margin is taken, so
// 0.02 s of frames at 1/50 s give exactly one fixed step each.
constexpr double kStepTolerance = 1e-6;

double WallSeconds() {
    using Clock = std::chrono::steady_clock;
    static const Clock::time_point start = Clock::now();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

float Time::deltaTime = 0;
float Time::unscaledDeltaTime = 0;
float Time::fixedDeltaTime = kFixedDeltaTime;
float Time::maximumDeltaTime = kMaximumDeltaTime;
float Time::timeScale = 1;
double Time::time = 0;
double Time::realtimeSinceStartup = 0;
int Time::frameCount = 0;
bool Time::inFixedStep = false;
double Time::accumulator_ = 0;
float Time::fixedFrameTime_ = 0;
double Time::lastRealTime_ = -1;

namespace {
double gStartWall = WallSeconds();
}

void Time::SetFixedFrameTime(float seconds) {
    fixedFrameTime_ = seconds > 0 ? seconds : 0;
}
void Time::ClearFixedFrameTime() {
    fixedFrameTime_ = 0;
}
bool Time::HasFixedFrameTime() {
    return fixedFrameTime_ > 0;
}

void Time::Reset() {
    deltaTime = 0;
    unscaledDeltaTime = 0;
    fixedDeltaTime = kFixedDeltaTime;
    maximumDeltaTime = kMaximumDeltaTime;
    timeScale = 1;
    time = 0;
    realtimeSinceStartup = 0;
    frameCount = 0;
    inFixedStep = false;
    accumulator_ = 0;
    fixedFrameTime_ = 0;
    lastRealTime_ = -1;
    gStartWall = WallSeconds();
}

int Time::BeginFrame() {
    const double now = WallSeconds() - gStartWall;
    realtimeSinceStartup = now;
    float raw;
    if (HasFixedFrameTime())
        raw = fixedFrameTime_;
    else
        raw = lastRealTime_ < 0 ? 0.0f : static_cast<float>(now - lastRealTime_);
    lastRealTime_ = now;

    unscaledDeltaTime = std::clamp(raw, 0.0f, maximumDeltaTime);
    deltaTime = unscaledDeltaTime * std::max(timeScale, 0.0f);
    time += deltaTime;
    ++frameCount;

    if (fixedDeltaTime <= 0) return 0;
    accumulator_ += deltaTime;
    int steps = 0;
    while (accumulator_ + kStepTolerance >= fixedDeltaTime) {
        accumulator_ -= fixedDeltaTime;
        ++steps;
    }
    if (accumulator_ < 0) accumulator_ = 0;
    return steps;
}

}  // namespace eng
