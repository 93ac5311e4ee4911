// Game time. The World advances it once per frame; inside FixedUpdate deltaTime is the fixed step.
#pragma once

namespace eng {

class Time {
public:
    static float deltaTime;             // this frame's duration, at most maximumDeltaTime, scaled
    static float unscaledDeltaTime;
    static float fixedDeltaTime;        // 0.02
    static float maximumDeltaTime;      // 1/3 s
    static float timeScale;             // 1
    static double time;                 // game time at the start of this frame
    static double realtimeSinceStartup; // wall clock seconds since Reset
    static int frameCount;              // frames started so far

    // Fixed-dt mode: every frame lasts exactly `seconds` (repeatable headless runs).
    static void SetFixedFrameTime(float seconds);
    static void ClearFixedFrameTime();
    static bool HasFixedFrameTime();

    static void Reset();

    // Used by the World: starts a frame, returns the fixed steps it allows.
    static int BeginFrame();
    static bool inFixedStep;

private:
    static double accumulator_;
    static float fixedFrameTime_;
    static double lastRealTime_;
};

}  // namespace eng
