// The "physics test" scene run by the real binary in a GL window for 90 fixed frames: the picture must
// show a scene (not one flat colour, sky above, meadow below), and the ball must have come to rest on
// the terrain, both by the state snapshot and where the camera sees it.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "content/testscenes/PhysicsTestScene.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/image/PngCodec.h"
#include "engine/render/Camera.h"
#include "engine/terrain/Terrain.h"
#include "tests/e2e/WindowRun.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

constexpr int kWidth = 1280, kHeight = 720;

const std::vector<std::string> kArguments = {
    "--scene",      "physics test", "--frames",    "90",         "--fixed-dt", "--size", "1280x720",
    "--screenshot", "shot.png",     "--state-out", "state.json", "--data-dir", "data"};

// Where the scene's camera sees a world point, in screenshot pixels (top row first).
std::pair<int, int> OnScreen(const eng::Vector3& world) {
    eng::World::Reset();
    eng::Terrain::ResetActive();
    eng::Screen::Set(kWidth, kHeight, 96);
    content::BuildPhysicsTestScene(eng::World::Get());
    const eng::Vector3 p = eng::Camera::main()->WorldToScreenPoint(world);
    eng::World::Reset();
    eng::Terrain::ResetActive();
    return {static_cast<int>(p.x), kHeight - 1 - static_cast<int>(p.y)};
}

TEST(PhysicsTestScene, TheBallRestsOnTheDrawnMeadow) {
    const fs::path dir = fs::temp_directory_path() / ("lumiwing-e2e-physics-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_TRUE(RunWithScreenshot(dir, kArguments)) << "no screenshot from an offscreen or Xvfb window:\n"
                                                    << ReadText(dir / "err.txt");

    // At rest on the ground: its lowest point at the terrain's height there, and no longer moving.
    const auto state = nlohmann::json::parse(ReadText(dir / "state.json"));
    ASSERT_TRUE(state.contains("physicsTest")) << state.dump();
    const auto& physics = state["physicsTest"];
    const eng::Vector3 ball(physics["ballPosition"][0].get<float>(), physics["ballPosition"][1].get<float>(),
                            physics["ballPosition"][2].get<float>());
    const float bottom = ball.y - physics["ballRadius"].get<float>();
    EXPECT_NEAR(bottom, physics["groundHeight"].get<float>(), 0.5f) << physics.dump();
    EXPECT_LT(physics["ballSpeed"].get<float>(), 0.5f) << physics.dump();
    EXPECT_NEAR(ball.x, content::kPhysicsTestBallX, 1.0f);
    EXPECT_NEAR(ball.z, content::kPhysicsTestBallZ, 1.0f);

    eng::PixelImage image;
    std::string error;
    ASSERT_TRUE(eng::PngCodec::Decode(ReadBytes(dir / "shot.png"), image, error)) << error;
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);
    std::set<int> colours;
    for (int y = 0; y < kHeight; y += 8)
        for (int x = 0; x < kWidth; x += 8) {
            const Rgb c = PixelAt(image, x, y);
            colours.insert(c.r << 16 | c.g << 8 | c.b);
        }
    EXPECT_GT(colours.size(), 500u) << "the frame is (nearly) uniform";
    const Rgb sky = PixelAt(image, kWidth / 2, 10);
    EXPECT_TRUE(sky.b > sky.r + 40 && sky.b > 180) << "top " << sky.r << "," << sky.g << "," << sky.b;
    // The meadow fills the bottom rows: mostly green.
    int green = 0, samples = 0;
    for (int x = 0; x < kWidth; x += 16, ++samples) {
        const Rgb c = PixelAt(image, x, kHeight - 30);
        green += c.g > c.r + 15 && c.g > c.b + 15 ? 1 : 0;
    }
    EXPECT_GT(green, samples / 2) << green << " of " << samples;

    // The coral ball is drawn where it rests.
    const auto [cx, cy] = OnScreen(ball);
    ASSERT_TRUE(cx > 20 && cx < kWidth - 20 && cy > 20 && cy < kHeight - 20) << cx << "," << cy;
    for (const auto& [dx, dy] : {std::pair{0, 0}, {-8, 0}, {8, 0}, {0, -8}, {0, 8}}) {
        const Rgb c = PixelAt(image, cx + dx, cy + dy);
        EXPECT_TRUE(c.r > 150 && c.r > c.g + 50 && c.r > c.b + 50)
            << "at " << cx + dx << "," << cy + dy << ": " << c.r << "," << c.g << "," << c.b;
    }
    fs::remove_all(dir);
}

}  // namespace
