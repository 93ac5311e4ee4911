// Routine: the awaitables record what the coroutine waits for; the World resumes it.
#include "engine/core/Routine.h"

#include "engine/core/Time.h"

namespace eng {

// Each co_await stores its wait kind and its resume time or starting frame in the promise, then
// suspends, so the holder of the handle can decide when to resume. Routine owns the coroutine and
// destroys it unless Release hands the handle over.
bool WaitSeconds::Reached(double at) {
    return Time::time + kTolerance >= at;
}

std::suspend_always Routine::promise_type::await_transform(WaitSeconds w) {
    wait = WaitKind::Seconds;
    // At game time 2.0 a wait of 0.5 s stores 2.5, which Reached accepts from 2.49999 on.
    resumeAt = Time::time + static_cast<double>(w.seconds);
    return {};
}

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    wait = WaitKind::NextFrame;
    frameQueued = Time::frameCount;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(EndOfFrame) {
    wait = WaitKind::EndOfFrame;
    frameQueued = Time::frameCount;
    return {};
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

Routine::Handle Routine::Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
}

}  // namespace eng
