// The "render test" scene drawn in a real GL window and saved with --screenshot: the picture must
// show the scene (sky above, ground below, the coral flower head where the camera projects it).
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "content/testscenes/RenderTestScene.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/image/PngCodec.h"
#include "engine/render/Camera.h"
#include "tests/e2e/WindowRun.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

constexpr int kWidth = 1280, kHeight = 720;

const std::vector<std::string> kArguments = {"--scene",    "render test", "--frames", "30",
                                             "--fixed-dt", "--size",      "1280x720", "--screenshot",
                                             "shot.png",   "--data-dir",  "data"};

// Where the scene's camera sees the flower head, in screenshot pixels (top row first).
std::pair<int, int> SphereOnScreen() {
    eng::World::Reset();
    eng::Screen::Set(kWidth, kHeight, 96);
    content::BuildRenderTestScene(eng::World::Get());
    const eng::Vector3 p = eng::Camera::main()->WorldToScreenPoint(content::kRenderTestSpherePosition);
    eng::World::Reset();
    return {static_cast<int>(p.x), kHeight - 1 - static_cast<int>(p.y)};
}

TEST(RenderTestScreenshot, ShowsSkyGroundAndTheLitFlowerHead) {
    const fs::path dir = fs::temp_directory_path() / ("lumiwing-e2e-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_TRUE(RunWithScreenshot(dir, kArguments)) << "no screenshot from an offscreen or Xvfb window:\n"
                                                    << ReadText(dir / "err.txt");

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
    EXPECT_GT(colours.size(), 200u) << "the frame is (nearly) uniform";

    // Upright: sky blue at the top, ground green at the bottom.
    const Rgb sky = PixelAt(image, 40, 10);
    EXPECT_TRUE(sky.b > sky.r + 40 && sky.b > 180) << "top " << sky.r << "," << sky.g << "," << sky.b;
    const Rgb ground = PixelAt(image, 40, kHeight - 10);
    EXPECT_TRUE(ground.g > ground.r + 30 && ground.g > ground.b + 30)
        << "bottom " << ground.r << "," << ground.g << "," << ground.b;

    // The lit coral sphere fills the area around its projected centre.
    const auto [cx, cy] = SphereOnScreen();
    ASSERT_TRUE(cx > 20 && cx < kWidth - 20 && cy > 20 && cy < kHeight - 20) << cx << "," << cy;
    for (const auto& [dx, dy] : {std::pair{0, 0}, {-15, 0}, {15, 0}, {0, -15}, {0, 15}}) {
        const Rgb c = PixelAt(image, cx + dx, cy + dy);
        EXPECT_TRUE(c.r > 150 && c.r > c.g + 60 && c.r > c.b + 60)
            << "at " << cx + dx << "," << cy + dy << ": " << c.r << "," << c.g << "," << c.b;
    }
    fs::remove_all(dir);
}

TEST(RenderTestScreenshot, WithoutAVideoDeviceTheRunFallsBackToHeadless) {
    const fs::path dir = fs::temp_directory_path() / ("lumiwing-e2e-novideo-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    EXPECT_TRUE(RunLumiwing(dir, Video::Missing, kArguments)) << "the run must still finish normally";
    const std::string logText = ReadText(dir / "err.txt");
    EXPECT_NE(logText.find("no window ("), std::string::npos) << logText;
    EXPECT_NE(logText.find("running headless"), std::string::npos) << logText;
    EXPECT_FALSE(fs::exists(dir / "shot.png"));
    fs::remove_all(dir);
}

}  // namespace
