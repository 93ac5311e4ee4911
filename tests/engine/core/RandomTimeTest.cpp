// Random ranges and seeding; Time's frame durations, cap, scale and fixed-step accumulator.
#include <cstdint>
#include <limits>
#include <vector>

#include "CoreFixture.h"

using namespace eng;

namespace {

using RandomTest = CoreTest;
using TimeTest = CoreTest;

// Draws from the static Random generator and steps the static Time clock, checking both against
// known bounds and totals. Both keep shared state, so a seed is set before the looped draws and
// the frame length is fixed before frames advance. The time tests call BeginFrame directly to
// count fixed steps, or World::Frame to see which delta time each hook is given.
TEST_F(RandomTest, IntRangeExcludesTheUpperBoundAndReachesEveryOtherValue) {
    Random::InitState(1);
    std::vector<int> seen(10, 0);
    for (int i = 0; i < 1000000; ++i) {
        const int r = Random::Range(10, 20);
        ASSERT_GE(r, 10);
        ASSERT_LT(r, 20);
        ++seen[static_cast<std::size_t>(r - 10)];
    }
    // A million draws over ten values gives about 100,000 each; a floor of 90,000 is far outside
    // the random spread of a few hundred.
    for (int count : seen)
        EXPECT_GT(count, 90000);
    EXPECT_EQ(Random::Range(5, 5), 5);
    // A reversed range gives back its first argument, as the empty one does.
    EXPECT_EQ(Random::Range(5, 3), 5);
    // This span is 2^32 - 1, which does not fit in an int, so the width cannot be computed in int
    // arithmetic.
    const int wide = Random::Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    EXPECT_LT(wide, std::numeric_limits<int>::max());
}

TEST_F(RandomTest, FloatConstructionReachesBothEnds) {
    EXPECT_EQ(Random::UnitFromBits(0), 0.0f);
    EXPECT_EQ(Random::UnitFromBits(std::numeric_limits<std::uint64_t>::max()), 1.0f);
    EXPECT_LT(Random::UnitFromBits(std::numeric_limits<std::uint64_t>::max() >> 1), 0.5f + 1e-6f);
    Random::InitState(3);
    for (int i = 0; i < 100000; ++i) {
        const float r = Random::Range(-0.3f, 0.7f);
        ASSERT_GE(r, -0.3f);
        // Unlike the int overload, the float range may return its upper bound.
        ASSERT_LE(r, 0.7f);
        const Vector2 c = Random::insideUnitCircle();
        ASSERT_LE(c.x * c.x + c.y * c.y, 1.0f);
    }
    EXPECT_NEAR(Random::onUnitSphere().magnitude(), 1.0f, 1e-5f);
}

TEST_F(RandomTest, SameSeedSameSequence) {
    auto draw = [] {
        std::vector<float> out;
        for (int i = 0; i < 8; ++i)
            out.push_back(Random::Range(0.0f, 100.0f) + static_cast<float>(Random::Range(0, 1000)));
        return out;
    };
    Random::InitState(99);
    const auto first = draw();
    Random::InitState(99);
    EXPECT_EQ(draw(), first);
    Random::InitState(100);
    EXPECT_NE(draw(), first);
}

TEST_F(TimeTest, FramesAdvanceTimeAndTheFixedStepAccumulator) {
    struct Case {
        float frameTime;
        float timeScale;
        int frames;
        double expectedTime;
        int expectedSteps;
    };
    // Expected steps are the scaled, capped time divided by the 0.02 s step: three 1 s frames
    // count as 3 x 1/3 = 1 s, so 50 steps.
    const Case cases[] = {
        {1.0f / 60.0f, 1, 60, 1.0, 50},     // steps come unevenly but add up
        {1.0f / 50.0f, 1, 50, 1.0, 50},     // exactly one step per frame despite float sums
        {1.0f, 1, 3, 1.0, 50},              // each frame capped at 1/3 s
        {1.0f / 60.0f, 0.5f, 60, 0.5, 25},  // scaled time drives the steps
        {1.0f / 60.0f, 0, 10, 0.0, 0},      // paused
    };
    for (const Case& c : cases) {
        // Time is static; without the reset each row would start from the previous row's totals.
        Time::Reset();
        Time::SetFixedFrameTime(c.frameTime);
        Time::timeScale = c.timeScale;
        int steps = 0;
        for (int i = 0; i < c.frames; ++i)
            steps += Time::BeginFrame();
        EXPECT_NEAR(Time::time, c.expectedTime, 1e-5) << c.frameTime << " x" << c.timeScale;
        EXPECT_EQ(steps, c.expectedSteps) << c.frameTime << " x" << c.timeScale;
        EXPECT_EQ(Time::frameCount, c.frames);
        EXPECT_LE(Time::unscaledDeltaTime, Time::maximumDeltaTime);
    }
}

TEST_F(TimeTest, FixedUpdateSeesTheFixedStepAsDeltaTime) {
    struct Probe : Component {
        std::vector<float> fixed, frame;
        void FixedUpdate() override { fixed.push_back(Time::deltaTime); }
        void Update() override { frame.push_back(Time::deltaTime); }
    };
    auto* probe = world().CreateObject()->AddComponent<Probe>();
    // 0.05 s holds two whole 0.02 s steps and leaves 0.01 s, so FixedUpdate runs twice and Update
    // once.
    Time::SetFixedFrameTime(0.05f);
    world().Frame();
    EXPECT_EQ(probe->fixed, (std::vector<float>{0.02f, 0.02f}));
    EXPECT_EQ(probe->frame, (std::vector<float>{0.05f}));
    EXPECT_FALSE(Time::inFixedStep);
}

}  // namespace
