// Plain gardens: a gently rolling terrain larger than the world tile, flowers as terrain plants
// (those inside the tile become real flowers or colliders when the level starts), spawn points, the
// main camera and the sun. Every client builds the same garden: positions come from a fixed seed.
#include <cmath>
#include <cstdint>
#include <string>

#include "content/plain/GameScenes.h"
#include "content/plain/PlainPrefabs.h"
#include "content/players/PlayerContent.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture2D.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainCollider.h"
#include "engine/terrain/TerrainData.h"
#include "game/core/GameTile.h"
#include "game/terrain/TerrainAddColliders.h"
#include "game/terrain/TerrainAddGOS.h"

namespace content {
namespace {

using eng::Color;
using eng::Vector3;

// The 640 tile plus a border of 160 on both sides gives 960. AddTerrain moves the terrain's corner
// to -160, so it covers -160 to 800 on x and z; changing either constant alone leaves the tile off
// centre.
constexpr float kTerrainSize = 960;
constexpr float kBorder = 160;  // the terrain reaches this far beyond the 640 tile on every side
// Plants are scattered over the full 960 square, not just the tile, so roughly (640/960)^2 of
// them, about 40 of 90, can be expected inside the tile.
constexpr int kPlants = 90;

struct GardenLook {
    const char* name;
    Color sky, ambient, sun, ground;
    float sunIntensity;
    // Euler angles in degrees. The x value is the sun's height: 18 in Golden Pond gives low,
    // slanting light, 60 in Jardin de Nuit a steep one.
    Vector3 sunAngles;
    bool collidersOnly;  // this garden uses plant colliders instead of flower objects
};

// The row number is the level. The clamp in BuildPlainGarden and the loop in RegisterGameScenes
// both count three rows, so a new garden needs a row here and both bounds raised.
const GardenLook kGardens[] = {
    {"Old Sycamore",
     {0.56f, 0.76f, 0.95f, 1},
     {0.45f, 0.48f, 0.52f, 1},
     {1.0f, 0.97f, 0.90f, 1},
     {0.40f, 0.62f, 0.28f, 1},
     1.0f,
     {50, -30, 0},
     false},
    {"Golden Pond",
     {0.98f, 0.76f, 0.60f, 1},
     {0.50f, 0.40f, 0.36f, 1},
     {1.0f, 0.72f, 0.42f, 1},
     {0.55f, 0.60f, 0.30f, 1},
     0.9f,
     {18, 60, 0},
     true},
    {"Jardin de Nuit",
     {0.12f, 0.12f, 0.28f, 1},
     {0.16f, 0.16f, 0.30f, 1},
     {0.62f, 0.70f, 1.0f, 1},
     {0.20f, 0.26f, 0.30f, 1},
     0.45f,
     {60, 140, 0},
     false},
};

// A small fixed-seed generator: every client must place the same plants.
struct Lcg {
    // Unsigned arithmetic wraps modulo 2^32, which the generator relies on.
    std::uint32_t state;
    // Advances the state and returns its upper 24 bits divided by 2^24. A float holds 24 bits
    // exactly, so the result is at least 0 and stays below 1; the weaker low bits of the generator
    // are dropped.
    float Next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
};

// Dappled grass: the garden's ground colour with soft light and dark patches.
std::shared_ptr<eng::Texture2D> MakeGroundTexture(const Color& base, int level) {
    // Multiplying level by 7 moves the sample window through the noise, so the gardens don't share
    // one patch pattern.
    const int size = 64;
    auto texture = std::make_shared<eng::Texture2D>(size, size);
    texture->name = "PlainGround";
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float n = eng::Mathf::PerlinNoise(x * 0.19f + level * 7.0f, y * 0.19f);
            // With noise between 0 and 1 the shade runs from 0.8 to 1.15, so a green of 0.62
            // varies from about 0.50 to 0.71.
            const float shade = 0.8f + 0.35f * n;
            texture->SetPixel(x, y, Color(base.r * shade, base.g * shade, base.b * shade, 1));
        }
    texture->Apply();
    return texture;
}

// Order matters here: resolution and size come first, then the heights, and the plants last,
// because their height is read back from the finished ground.
std::shared_ptr<eng::TerrainData> MakeTerrainData(int level, const Color& ground) {
    auto data = std::make_shared<eng::TerrainData>();
    eng::SplatPrototype grass;
    grass.texture = MakeGroundTexture(ground, level);
    grass.tileSize = {24, 24};
    data->SetSplatPrototypes({grass});
    data->SetHeightmapResolution(65);
    data->SetSize({kTerrainSize, 40, kTerrainSize});
    // The grid is fetched to get one of the right dimensions; the loop then overwrites every cell,
    // row (y) first.
    eng::HeightGrid heights = data->GetHeights(0, 0, 65, 65);
    // Heights are fractions of the 40 unit terrain height. With noise between 0 and 1 they run
    // from 0.25 to 0.40, which is ground between 10 and 16 units high.
    for (int y = 0; y < 65; ++y)
        for (int x = 0; x < 65; ++x)
            heights.at(y, x) = 0.25f + 0.15f * eng::Mathf::PerlinNoise(x * 0.08f + level * 10.0f, y * 0.08f);
    data->SetHeights(0, 0, heights);

    std::vector<eng::TreePrototype> kinds;
    // Kinds are added in order of k, the same order AddTerrain uses for its meshes or flower
    // templates, so one index means the same flower in these lists.
    for (int k = 0; k < kFlowerKinds; ++k) {
        eng::TreePrototype kind;
        kind.prefab = FlowerTemplate(k);
        kind.prefabPath = "Prefabs/Flower" + std::to_string(k);
        kinds.push_back(kind);
    }
    data->SetTreePrototypes(std::move(kinds));

    // Adding the level gives each garden its own sequence while keeping it the same on every run.
    Lcg random{0x5eed0000u + static_cast<std::uint32_t>(level)};
    std::vector<eng::TreeInstance> plants;
    for (int i = 0; i < kPlants; ++i) {
        eng::TreeInstance plant;
        // A plant takes six draws in a fixed order: u, v, kind, width, height, rotation. An extra
        // or reordered draw changes that plant and the ones after it, so clients with differing
        // code would disagree.
        const float u = random.Next(), v = random.Next();
        // Positions are fractions of the terrain size, so the height in units is divided by the
        // same 40 that was given to SetSize.
        plant.position = {u, data->GetInterpolatedHeight(u, v) / 40.0f, v};
        // A draw of 0.7 gives 2.1 and so kind 2. The remainder keeps the index in range should the
        // product ever round up to 3.
        plant.prototypeIndex = static_cast<int>(random.Next() * kFlowerKinds) % kFlowerKinds;
        plant.widthScale = 0.8f + 0.6f * random.Next();
        plant.heightScale = 0.7f + 0.8f * random.Next();
        plant.rotation = random.Next() * 6.2831853f;
        plants.push_back(plant);
    }
    data->SetTreeInstances(std::move(plants));
    return data;
}

void AddTerrain(eng::World& world, int level, const GardenLook& look) {
    eng::GameObject* terrain = world.CreateObject("Terrain");
    terrain->SetActive(false);  // wakes configured
    terrain->transform().SetPosition({-kBorder, 0, -kBorder});
    auto data = MakeTerrainData(level, look.ground);
    terrain->AddComponent<eng::Terrain>()->SetTerrainData(data);
    terrain->AddComponent<eng::TerrainCollider>();
    // Exactly one of the two builders is added, and its list is filled while the object is still
    // inactive.
    if (look.collidersOnly) {
        auto* builder = terrain->AddComponent<game::TerrainAddColliders>();
        for (int k = 0; k < kFlowerKinds; ++k)
            builder->pMeshes.push_back(FlowerCollisionMesh(k));
    } else {
        auto* builder = terrain->AddComponent<game::TerrainAddGOS>();
        for (int k = 0; k < kFlowerKinds; ++k)
            builder->pGOS.push_back(FlowerTemplate(k));
    }
    terrain->SetActive(true);
}

void AddSpawns(eng::World& world) {
    eng::GameObject* spawns = world.CreateObject("Spawns");
    spawns->transform().SetPosition({320, 90, 320});
    const Vector3 points[] = {
        {160, 80, 160}, {480, 90, 160}, {480, 70, 480}, {160, 100, 480}, {320, 120, 200}};
    int n = 0;
    for (const Vector3& p : points) {
        eng::GameObject* point = world.CreateObject("Spawn" + std::to_string(n++));
        // The points are world positions: SetPosition runs after parenting, so the parent's own
        // place at the centre doesn't shift them.
        point->transform().SetParent(&spawns->transform(), false);
        point->transform().SetPosition(p);
        // The target shares the point's height, so a spawn turns toward the garden's centre
        // without tilting up or down.
        point->transform().LookAt(Vector3(320, p.y, 320));
    }
}

}  // namespace

void BuildPlainGarden(eng::World& world, int level) {
    const GardenLook& look = kGardens[eng::Mathf::Clamp(level, 0, 2)];
    // These settings are shared by all scenes, so they are reset before this garden's values go
    // in; otherwise leftovers from the previous scene could remain.
    eng::RenderSettings::Reset();
    eng::RenderSettings::fog = true;
    // Fog and camera background use the same colour, so distant ground fades into the sky without
    // a visible edge.
    eng::RenderSettings::fogColor = look.sky;
    eng::RenderSettings::fogDensity = 0.0012f;
    eng::RenderSettings::ambientLight = look.ambient;

    eng::GameObject* tile = world.CreateObject("GameTile");
    tile->SetActive(false);
    tile->AddComponent<game::GameTile>()->pTileRect = game::GameTile::kDefaultTile;
    tile->SetActive(true);

    eng::GameObject* cameraObject = world.CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform().SetPosition({320, 160, 40});
    // From 160 high at z 40 to 40 high at z 320 is a drop of 120 over 280, a downward view of
    // about 23 degrees.
    cameraObject->transform().LookAt(Vector3(320, 40, 320));
    auto* camera = cameraObject->AddComponent<eng::Camera>();
    camera->backgroundColor = look.sky;
    camera->farClipPlane = 3000;

    eng::GameObject* sun = world.CreateObject("Directional light");
    sun->transform().SetEulerAngles(look.sunAngles);
    auto* light = sun->AddComponent<eng::Light>();
    light->type = eng::LightType::Directional;
    light->color = look.sun;
    light->intensity = look.sunIntensity;

    AddSpawns(world);
    AddTerrain(world, level, look);
    AddPlayerLabels(world);
    AddGardenEffects(world, look.name);
}

void RegisterGameScenes() {
    RegisterPlainPrefabs();
    eng::World::RegisterScene("splash", BuildSplash);
    eng::World::RegisterScene("titles", BuildTitles);
    // Named for `--scene`, which opens either menu through "splash" so the core runs beneath it.
    eng::World::RegisterScene("legacy titles", BuildLegacyTitles);
    // The level is captured by value because the builder runs later, when the loop variable no
    // longer exists.
    for (int level = 0; level < 3; ++level)
        eng::World::RegisterScene(kGardens[level].name,
                                  [level](eng::World& world) { BuildPlainGarden(world, level); });
}

}  // namespace content
