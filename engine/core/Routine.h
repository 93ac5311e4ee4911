// Routines: C++20 coroutines run by the World. A routine co_awaits WaitSeconds{s}, NextFrame{} or
// EndOfFrame{}; time and next-frame waits resume after Update (frame step 4), end-of-frame waits in step 8.
#pragma once

#include <coroutine>
#include <exception>

namespace eng {

struct WaitSeconds {
    float seconds = 0;
    // Frame times are summed floats: a wait ends in the first frame whose game time is within this of
    // its end.
    static constexpr double kTolerance = 1e-5;
    // Whether this frame's game time has reached `at` as a wait ending there sees it.
    static bool Reached(double at);
};
struct NextFrame {};
struct EndOfFrame {};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class WaitKind { None, Seconds, NextFrame, EndOfFrame };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        double resumeAt = 0;  // game time at which a Seconds wait ends
        int frameQueued = 0;  // frame in which a NextFrame wait started

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        std::suspend_always await_transform(WaitSeconds w);
        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(EndOfFrame);
    };

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Done() const { return !handle_ || handle_.done(); }
    Handle handle() const { return handle_; }
    Handle Release();

private:
    Handle handle_{};
};

}  // namespace eng
