// Tests of content/gardens: each garden scene has the objects the game finds by name, its own air
// and light, its built terrain in place, and hands itself to the game's finisher last.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

#include "content/gardens/GardenBuilder.h"
#include "content/gardens/Gardens.h"
#include "content/tools/LevelRecipe.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture2D.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainData.h"

namespace content {
namespace {

// The world, resource registry, render settings and garden finisher are global, so the fixture
// clears them around each test. RegisterGardens comes after the resets, because a reset following
// it would throw its registrations away.
class GardensTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::World::Reset();
        eng::Resources::Reset();
        RegisterGardens();
    }
    void TearDown() override {
        // The finisher installed by a test captures that test's locals by reference. It is dropped
        // here so that no later build calls it after they are gone.
        SetGardenFinisher(nullptr);
        eng::World::Reset();
        eng::Resources::Reset();
        eng::RenderSettings::Reset();
    }
};

// Runs each builder in a fresh world. The finisher checks the setup while the build is still in
// progress, and the finished world is examined after the builder returns.
TEST_F(GardensTest, EveryGardenHasItsNamedObjectsTerrainAndLook) {
    struct Case {
        Garden garden;
        void (*build)(eng::World&);
    };
    const Case cases[] = {{Garden::OldSycamore, BuildOldSycamore},
                          {Garden::GoldenPond, BuildGoldenPond},
                          {Garden::JardinDeNuit, BuildJardinDeNuit}};
    // A set keeps equal colours once, so three entries at the end prove that no two gardens share
    // their ambient light.
    std::set<std::tuple<float, float, float>> ambients;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(GardenName(c.garden)));
        // Find looks objects up by name, and the gardens use the same names. An object left from
        // the previous round could otherwise answer for one this garden failed to build.
        eng::World::Reset();
        // Counted because the expectations inside the finisher would pass unnoticed if it were
        // never called. Exactly one call is required after the build.
        int finished = 0;
        SetGardenFinisher([&](eng::World& world, const GardenSetup& setup) {
            ++finished;
            EXPECT_EQ(setup.garden, c.garden);
            // The tile runs from -320 to 320 on both axes: the middle of the 1280 unit wide
            // terrain, which starts at -640.
            EXPECT_EQ(setup.tile, eng::Rect(-320, -320, 640, 640));
            EXPECT_EQ(setup.terrain, world.Find("Terrain"));
            EXPECT_EQ(setup.plantKinds.size(), LevelRecipe(c.garden).PlantKinds().size());
            // Guards the loop below, which uses one index for both lists. A failed ASSERT leaves
            // only this lambda, so the rest of the test still runs.
            ASSERT_EQ(setup.plantShapes.size(), setup.plantKinds.size());
            // Flowers are tall with a head to drink from; every kind has a height.
            for (std::size_t k = 0; k < setup.plantShapes.size(); ++k) {
                const PlantShape& shape = setup.plantShapes[k];
                EXPECT_GT(shape.stemHeight, 2.0f) << setup.plantKinds[k];
                if (shape.flower) {
                    EXPECT_GT(shape.stemHeight, 15.0f) << setup.plantKinds[k];
                    EXPECT_GT(shape.headRadius, 4.0f) << setup.plantKinds[k];
                    EXPECT_GT(shape.stemRadius, 0.2f) << setup.plantKinds[k];
                }
            }
            EXPECT_TRUE(world.Find("Spawns"));  // everything is built by now
        });
        c.build(eng::World::Get());
        eng::World& world = eng::World::Get();
        EXPECT_EQ(finished, 1);

        eng::GameObject* sun = world.Find("Directional light");
        ASSERT_TRUE(sun && sun->GetComponent<eng::Light>());
        EXPECT_EQ(sun->GetComponent<eng::Light>()->type, eng::LightType::Directional);
        ASSERT_TRUE(eng::Camera::main());
        EXPECT_TRUE(eng::RenderSettings::fog);
        ambients.insert({eng::RenderSettings::ambientLight.r, eng::RenderSettings::ambientLight.g,
                         eng::RenderSettings::ambientLight.b});

        eng::GameObject* terrainObject = world.Find("Terrain");
        ASSERT_TRUE(terrainObject);
        auto* terrain = terrainObject->GetComponent<eng::Terrain>();
        ASSERT_TRUE(terrain && terrain->terrainData());
        // The position is the terrain's low corner, not its middle. With a size of 1280 it reaches
        // from -640 to 640 and so lies centred on the origin.
        EXPECT_EQ(terrain->GetPosition(), eng::Vector3(-640, 0, -640));
        EXPECT_EQ(terrain->terrainData()->size().x, 1280.0f);
        EXPECT_GT(terrain->terrainData()->treeInstanceCount(), 400);
        ASSERT_TRUE(terrain->terrainData()->treePrototypes().front().prefab) << "plant templates attached";

        eng::GameObject* spawns = world.Find("Spawns");
        ASSERT_TRUE(spawns);
        EXPECT_GE(spawns->transform().childCount(), 5);
        // A level of zero or less is taken as a garden without water, for which the pond check on
        // the spawns is skipped.
        const float water = LevelRecipe(c.garden).WaterLevel();
        for (eng::Transform* spawn : spawns->transform().children()) {
            const eng::Vector3 p = spawn->position();
            // 320 is half the tile's width, so a spawn exactly on the border fails too.
            EXPECT_TRUE(std::abs(p.x) < 320 && std::abs(p.z) < 320) << "spawns lie in the world tile";
            EXPECT_GT(p.y, terrain->SampleHeight(p));
            if (water > 0) {
                EXPECT_GT(terrain->SampleHeight(p), water) << "nobody starts in the pond";
            }
        }
    }
    EXPECT_EQ(ambients.size(), 3u) << "each garden has its own ambient light";
}

TEST_F(GardensTest, ThePondHoldsWaterAndTheNightGardenItsCandles) {
    BuildGoldenPond(eng::World::Get());
    eng::GameObject* sea = eng::World::Get().Find("Sea");
    ASSERT_TRUE(sea);
    const float level = LevelRecipe(Garden::GoldenPond).WaterLevel();
    EXPECT_FLOAT_EQ(sea->transform().position().y, level);
    const auto* terrain = eng::World::Get().Find("Terrain")->GetComponent<eng::Terrain>();
    // This point is the start of the depth samples below. The ground here must lie more than 5
    // units under the water line.
    EXPECT_LT(terrain->SampleHeight(eng::Vector3(-20, 0, 10)), level - 5)
        << "the pond is deeper than the water line";
    // The water's own surface knows how deep it stands: out from the middle across the shore, the
    // depth map follows the ground, so the surface thins out exactly where the ground comes up.
    const auto water = sea->GetComponent<eng::MeshRenderer>()->sharedMaterial();
    ASSERT_EQ(water->shader(), eng::ShaderKind::Water);
    const auto depthMap = water->GetTexture("_DepthMap");
    ASSERT_TRUE(depthMap);
    // The four channels map world positions to the depth map: u is x times r plus b, and v is z
    // times g plus a.
    const eng::Color st = water->GetColor("_DepthST");
    // The map's red channel holds depth as a fraction of this range, so a sample of 0.5 means half
    // the range in world units.
    const float range = water->GetFloat("_DepthRange");
    // Each direction has length 1, so r is the distance from the start point in units. It runs
    // from 0 to 255 in steps of 5, giving 52 samples per direction. The vector's y is used as
    // world z.
    for (const eng::Vector2 direction : {eng::Vector2(1, 0), eng::Vector2(-0.6f, 0.8f), eng::Vector2(0, -1)})
        for (float r = 0; r < 260; r += 5) {
            const eng::Vector3 at(-20 + direction.x * r, 0, 10 + direction.y * r);
            const float depth = depthMap->GetPixelBilinear(at.x * st.r + st.b, at.z * st.g + st.a).r * range;
            // Ground above the water counts as depth 0, and depth beyond the range reads as the
            // full range, since the map can hold nothing outside those ends. Ground 3 units above
            // the level gives -3, clamped to 0.
            const float expected = std::clamp(level - terrain->SampleHeight(at), 0.0f, range);
            EXPECT_NEAR(depth, expected, 0.3f) << "at " << at.x << ", " << at.z;
        }

    // The pond's objects must go first, or "Spawns" and other shared names could be found in the
    // wrong garden below.
    eng::World::Reset();
    BuildJardinDeNuit(eng::World::Get());
    eng::GameObject* candles = eng::World::Get().Find("Candles");
    ASSERT_TRUE(candles);
    EXPECT_GE(candles->transform().childCount(), 8);
    for (eng::Transform* candle : candles->transform().children()) {
        // Finding the plane also proves that "Flame" exists, which the next statement and the
        // distance check further down dereference without asking.
        ASSERT_TRUE(candle->Find("Flame/Plane"));
        EXPECT_EQ(candle->Find("Flame")->gameObject().GetComponent<eng::Light>()->type,
                  eng::LightType::Point);
    }
    EXPECT_LT(eng::RenderSettings::ambientLight.r, 0.3f);  // a dark night
    // Nobody comes into the garden within a flame's pull (100 units) and is drawn in before steering.
    for (eng::Transform* spawn : eng::World::Get().Find("Spawns")->transform().children())
        for (eng::Transform* candle : candles->transform().children())
            EXPECT_GT(eng::Vector3::Distance(spawn->position(), candle->Find("Flame")->position()), 110)
                << spawn->gameObject().name() << " by " << candle->gameObject().name();
}

}  // namespace
}  // namespace content
