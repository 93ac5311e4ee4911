// The night garden in a real GL window (SDL's offscreen driver): a candle throws a warm pool of light
// on the ground round it, the moonlit ground beyond the pool is still seen, not black, and a spark
// against the night sky is a soft round glow.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "content/gardens/Gardens.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/image/PngCodec.h"
#include "engine/render/Camera.h"
#include "engine/render/GlDevice.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/terrain/Terrain.h"
#include "tests/integration/GlWindow.h"

namespace {

constexpr int kWidth = 640, kHeight = 360;

struct Lum {
    double luminance = 0, red = 0, blue = 0;
};

// Mean colour of a 9 x 9 block round a screen point (bottom-left origin, as GL reads back).
Lum Around(const std::vector<std::uint8_t>& rgba, const eng::Vector3& screen) {
    Lum out;
    int n = 0;
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx) {
            const int x = static_cast<int>(screen.x) + dx, y = static_cast<int>(screen.y) + dy;
            if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) continue;
            const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * kWidth + x) * 4];
            out.luminance += 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
            out.red += p[0];
            out.blue += p[2];
            ++n;
        }
    if (n) {
        out.luminance /= n;
        out.red /= n;
        out.blue /= n;
    }
    return out;
}

// One offscreen window, GL device and renderer, and the night garden built in the world.
class NightLightWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(window_.Open(kWidth, kHeight, "night light test", error)) << error;
        eng::World::Reset();
        eng::Resources::Reset();
        content::RegisterGardens();
        content::BuildJardinDeNuit(eng::World::Get());
    }
    void TearDown() override {
        eng::World::Reset();
        eng::Resources::Reset();
        eng::RenderSettings::Reset();
        eng::Screen::Reset();
        window_.Close();
    }
    // Draws twice (the first frame uploads), keeps the picture beside the test for a look and
    // returns it, bottom row first.
    std::vector<std::uint8_t> Draw(const char* keep) {
        window_.renderer->Render();
        window_.renderer->Render();
        int width = 0, height = 0;
        std::vector<std::uint8_t> rgba;
        EXPECT_TRUE(window_.renderer->device().ReadPixels(width, height, rgba));
        EXPECT_EQ(width, kWidth);
        const auto row = static_cast<std::ptrdiff_t>(kWidth) * 4;
        const auto png = eng::PngCodec::Encode(rgba.data() + row * (kHeight - 1), kWidth, kHeight, -row);
        std::ofstream(keep, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        return rgba;
    }
    GlWindow window_;
};

TEST_F(NightLightWindowTest, ACandleLightsAWarmPoolOnTheMoonlitGround) {
    // Only the ground: plants and grass would stand between the camera and the spots compared.
    eng::GameObject* terrainObject = eng::World::Get().Find("Terrain");
    ASSERT_TRUE(terrainObject);
    auto* terrain = terrainObject->GetComponent<eng::Terrain>();
    terrain->drawTreesAndFoliage = false;
    // A candle beside the walk along z (x = 10 - 22), away from the crossing; the pool is compared
    // on its far side from the walk, where no other candle stands within 60 units.
    eng::GameObject* candle = nullptr;
    for (eng::Transform* c : eng::World::Get().Find("Candles")->transform().children()) {
        const eng::Vector3 p = c->position();
        if (std::abs(p.x - (10 - 22)) < 0.1f && std::abs(p.z - 100) < 0.1f) candle = &c->gameObject();
    }
    ASSERT_TRUE(candle) << "the candle at (-12, 100)";
    const eng::Vector3 base = candle->transform().position();
    const auto ground = [&](float x, float z) {
        const eng::Vector3 at(x, 0, z);
        return eng::Vector3(x, terrain->SampleHeight(at) + 0.1f, z);
    };
    const eng::Vector3 inPool = ground(base.x - 9, base.z), beyond = ground(base.x - 30, base.z);

    eng::Camera* camera = eng::Camera::main();
    ASSERT_TRUE(camera);
    const eng::Vector3 middle = (inPool + beyond) * 0.5f;
    camera->transform().SetPosition(middle + eng::Vector3(-25, 70, -45));
    camera->transform().LookAt(middle);
    const std::vector<std::uint8_t> rgba = Draw("night-light.png");
    ASSERT_FALSE(rgba.empty());

    const eng::Vector3 a = camera->WorldToScreenPoint(inPool), b = camera->WorldToScreenPoint(beyond);
    ASSERT_TRUE(a.z > 0 && b.z > 0 && a.x > 5 && b.x > 5 && a.x < kWidth - 5 && b.x < kWidth - 5);
    const Lum lit = Around(rgba, a), far = Around(rgba, b);
    EXPECT_GT(lit.luminance, 1.6 * far.luminance)
        << lit.luminance << " in the pool, " << far.luminance << " 30 units from the candle";
    EXPECT_GT(lit.red, lit.blue * 1.2) << "the candle's light is warm";
    EXPECT_GT(far.luminance, 30) << "the moonlit ground shows";
}

TEST_F(NightLightWindowTest, SparksAreSoftRoundGlowsNotSquares) {
    // One big still spark against the night sky, seen face on.
    eng::Camera* camera = eng::Camera::main();
    ASSERT_TRUE(camera);
    camera->transform().SetPosition(eng::Vector3(10, 200, 10));
    camera->transform().SetRotation(eng::Quaternion::Euler(-30, 0, 0));  // looking up into the sky
    eng::GameObject* fx = eng::World::Get().CreateObject("Spark");
    const eng::Vector3 at = camera->transform().position() + camera->transform().forward() * 60;
    fx->transform().SetPosition(at);
    auto* spark = fx->AddComponent<eng::ParticleSystem>();
    eng::ParticleSettings& s = spark->settings();
    s.rateOverTime = 0;
    s.bursts = {{0, 1}};
    s.startSpeed = 0;
    s.shapeRadius = 0;
    s.startSize = 16;
    s.startLifetime = 100;
    s.startColor = eng::Color(1, 0.8f, 0.4f, 1);
    s.simulationSpace = eng::SimulationSpace::World;
    spark->Play();
    spark->Simulate(0.01f);
    ASSERT_EQ(spark->particleCount(), 1);
    spark->UpdateDrawing(camera->transform().right(), camera->transform().up());
    const std::vector<std::uint8_t> rgba = Draw("night-spark.png");
    ASSERT_FALSE(rgba.empty());

    // The quad spans 16 units at 60: its half side in pixels along the screen's x.
    const eng::Vector3 centre = camera->WorldToScreenPoint(at);
    const float half = camera->WorldToScreenPoint(at + camera->transform().right() * 8).x - centre.x;
    ASSERT_GT(half, 20);
    const auto red = [&](float dx, float dy) {
        const int x = static_cast<int>(centre.x + dx), y = static_cast<int>(centre.y + dy);
        return static_cast<int>(rgba[(static_cast<std::size_t>(y) * kWidth + x) * 4]);
    };
    const int sky = red(half * 1.6f, 0);
    EXPECT_GT(red(0, 0), sky + 150) << "bright in the middle";
    EXPECT_GT(red(half * 0.5f, 0), sky + 20) << "glowing half way out";
    EXPECT_LT(red(half * 0.5f, 0), red(0, 0) - 40) << "but well below the middle";
    // A square would light its corners and the inside of its edges as much as its middle.
    for (const auto& [dx, dy] : {std::pair{0.92f, 0.92f}, {-0.92f, 0.92f}, {0.92f, -0.92f}, {0.0f, 0.95f}})
        EXPECT_LE(red(half * dx, half * dy), sky + 6) << dx << ", " << dy;
    // Falling off without a step.
    for (int i = 0; i + 1 < static_cast<int>(half); ++i)
        EXPECT_LE(std::abs(red(static_cast<float>(i + 1), 0) - red(static_cast<float>(i), 0)), 30) << i;
}

}  // namespace
