// Point lights: the fall-off with worked numbers, and which lights a view gets when the scene has
// more than the device's slots.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/PointLightChoice.h"
#include "engine/render/RenderDevice.h"

namespace eng {
namespace {

TEST(PointLightChoiceTest, FadeFollowsTheSquaredLinearFallOffToTheRange) {
    struct Case {
        float distance, range, fade;
    };
    const Case cases[] = {
        {0, 90, 1},  {45, 90, 0.25f}, {30, 90, 4.0f / 9}, {60, 90, 1.0f / 9},
        {90, 90, 0}, {120, 90, 0},    {5, 0, 0},          {-3, 10, 1},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(PointLightFade(c.distance, c.range), c.fade, 1e-6f) << c.distance << " of " << c.range;

    // The night garden's candle: a flame 32 units over flat ground, range 60, intensity 5. The ground
    // straight under it, and 30 units to the side (distance 43.86, the light arriving at
    // cos = 32 / 43.86 = 0.7296): the pool is four times as bright in the middle as at 30 units.
    const float under = 5 * PointLightFade(32, 60);
    const float side = std::sqrt(30.0f * 30 + 32 * 32);
    const float beside = 5 * PointLightFade(side, 60) * (32 / side);
    EXPECT_NEAR(under, 1.0889f, 1e-4f);   // 5 x (1 - 32 / 60)² = 5 x 0.4667²
    EXPECT_NEAR(beside, 0.2639f, 1e-4f);  // 5 x 0.2690² x 0.7296
}

class PointLightViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        World::Reset();
        Screen::Set(640, 480, 96);
        GameObject* eye = World::Get().CreateObject("Camera");
        camera_ = eye->AddComponent<Camera>();  // at the origin, looking along +z
    }
    void TearDown() override {
        World::Reset();
        Screen::Reset();
    }
    std::vector<Vector3> Choose(const std::vector<PointLightCandidate>& lights, int slots) {
        PointLightData out[kMaxPointLights];
        const int n = ChoosePointLights(lights, camera_->projectionMatrix() * camera_->worldToCameraMatrix(),
                                        Vector3::zero(), slots, out);
        std::vector<Vector3> chosen;
        for (int i = 0; i < n; ++i)
            chosen.push_back(out[i].position);
        return chosen;
    }
    Camera* camera_ = nullptr;
};

TEST_F(PointLightViewTest, TheViewGetsTheLightsThatReachWhatItSees) {
    const Color warm(1, 0.6f, 0.3f, 1);
    struct Case {
        const char* what;
        PointLightCandidate light;
        bool chosen;
    };
    const Case cases[] = {
        {"ahead, out of reach of the camera", {{0, 0, 200}, warm, 50}, true},
        {"behind, its reach holding the camera", {{0, 0, -20}, warm, 30}, true},
        {"behind, reaching nothing in view", {{0, 0, -60}, warm, 30}, false},
        {"far to the side, outside the view", {{400, 0, 10}, warm, 50}, false},
        {"beside the view, its reach touching it", {{80, 0, 60}, warm, 50}, true},
        {"beyond the far plane's reach", {{0, 0, 1200}, warm, 50}, false},
        {"switched off", {{0, 0, 20}, Color(0, 0, 0, 1), 50}, false},
        {"no range", {{0, 0, 20}, warm, 0}, false},
        {"a position that is not a number", {{std::nanf(""), 0, 20}, warm, 50}, false},
        {"an endless range", {{0, 0, 20}, warm, std::numeric_limits<float>::infinity()}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Choose({c.light}, kMaxPointLights).size(), c.chosen ? 1u : 0u) << c.what;
}

TEST_F(PointLightViewTest, ReachOfTheCameraThenNearnessThenBrightnessWinTheSlots) {
    const Color dim(0.3f, 0.2f, 0.1f, 1), bright(2, 1.2f, 0.6f, 1);
    std::vector<PointLightCandidate> lights = {
        {{0, 0, 300}, bright, 40},   // reach 260 from the camera
        {{0, 0, 100}, dim, 40},      // reach 60
        {{0, 0, 130}, bright, 100},  // reach 30: nearer reach though farther away
        {{5, 0, 20}, dim, 30},       // holds the camera
        {{-5, 0, 25}, bright, 30},   // holds the camera, brighter
    };
    const std::vector<Vector3> three = Choose(lights, 3);
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(three[0], Vector3(-5, 0, 25)) << "of the lights round the camera the brighter one first";
    EXPECT_EQ(three[1], Vector3(5, 0, 20));
    EXPECT_EQ(three[2], Vector3(0, 0, 130)) << "then the reach that comes nearest";
    EXPECT_EQ(Choose(lights, kMaxPointLights).size(), lights.size());
    EXPECT_TRUE(Choose(lights, 0).empty());
}

}  // namespace
}  // namespace eng
