// The night garden in a real GL window (SDL's offscreen driver): a candle throws a warm pool of light
// on the ground round it, and the moonlit ground beyond the pool is still seen, not black.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "content/gardens/Gardens.h"
#include "engine/app/SdlPlatform.h"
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

TEST(NightLightWindowTest, ACandleLightsAWarmPoolOnTheMoonlitGround) {
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    eng::Log::SetQuiet(true);
    std::string error;
    auto platform = eng::SdlPlatform::Create(kWidth, kHeight, "night light test", error);
    ASSERT_TRUE(platform) << error;
    auto device = eng::GlDevice::Create(platform->contextAlive(), error);
    ASSERT_TRUE(device) << error;
    eng::Renderer renderer(std::move(device));
    eng::Screen::Set(kWidth, kHeight, 96);
    eng::World::Reset();
    eng::Resources::Reset();
    content::RegisterGardens();
    content::BuildJardinDeNuit(eng::World::Get());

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
    renderer.Render();
    renderer.Render();
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    ASSERT_TRUE(renderer.device().ReadPixels(width, height, rgba));
    ASSERT_EQ(width, kWidth);
    {
        // Kept beside the test for a look: rows are read back bottom first.
        const auto row = static_cast<std::ptrdiff_t>(kWidth) * 4;
        const auto png = eng::PngCodec::Encode(rgba.data() + row * (kHeight - 1), kWidth, kHeight, -row);
        std::ofstream("night-light.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }

    const eng::Vector3 a = camera->WorldToScreenPoint(inPool), b = camera->WorldToScreenPoint(beyond);
    ASSERT_TRUE(a.z > 0 && b.z > 0 && a.x > 5 && b.x > 5 && a.x < kWidth - 5 && b.x < kWidth - 5);
    const Lum lit = Around(rgba, a), far = Around(rgba, b);
    EXPECT_GT(lit.luminance, 1.6 * far.luminance) << lit.luminance << " in the pool, " << far.luminance
                                                  << " 30 units from the candle";
    EXPECT_GT(lit.red, lit.blue * 1.2) << "the candle's light is warm";
    EXPECT_GT(far.luminance, 30) << "the moonlit ground shows";

    eng::World::Reset();
    eng::Resources::Reset();
    eng::RenderSettings::Reset();
    eng::Screen::Reset();
}

}  // namespace
