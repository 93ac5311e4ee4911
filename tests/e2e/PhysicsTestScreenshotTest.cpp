// The "physics test" scene run by the real binary in a GL window for 90 fixed frames: the picture must
// show a scene (not one flat colour, sky above, meadow below), and the ball must have come to rest on
// the terrain, both by the state snapshot and where the camera sees it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 1280, kHeight = 720;

bool RunLumiwing(const fs::path& dir, bool xvfb) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(127);
        std::freopen("err.txt", "w", stderr);
        std::freopen("out.txt", "w", stdout);
        std::vector<std::string> args;
        if (xvfb) {
            unsetenv("SDL_VIDEODRIVER");
            args = {"xvfb-run", "-a", "-s", "-screen 0 1280x720x24"};
        } else {
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
        }
        for (const char* a :
             {LUMIWING_BINARY, "--scene", "physics test", "--frames", "90", "--fixed-dt", "--size",
              "1280x720", "--screenshot", "shot.png", "--state-out", "state.json", "--data-dir", "data"})
            args.emplace_back(a);
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct Rgb {
    int r, g, b;
};

Rgb PixelAt(const eng::PixelImage& image, int x, int yFromTop) {
    const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(yFromTop) * image.width + x) * 4];
    return {p[0], p[1], p[2]};
}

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
    bool ran = RunLumiwing(dir, false) && fs::exists(dir / "shot.png");
    if (!ran) ran = RunLumiwing(dir, true) && fs::exists(dir / "shot.png");
    ASSERT_TRUE(ran) << "no screenshot from an offscreen or Xvfb window:\n" << ReadText(dir / "err.txt");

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
    const std::string png = ReadText(dir / "shot.png");
    ASSERT_TRUE(eng::PngCodec::Decode(std::vector<std::uint8_t>(png.begin(), png.end()), image, error))
        << error;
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
