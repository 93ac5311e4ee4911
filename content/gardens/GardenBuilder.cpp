// Garden scene basics.
#include "content/gardens/GardenBuilder.h"

#include "content/gardens/GardenLook.h"
#include "content/textures/TileNoise.h"
#include "content/tools/LevelBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainCollider.h"
#include "engine/terrain/TerrainData.h"

namespace content {
namespace {

using eng::Vector3;

// The render settings are global and outlive a scene. The reset comes first to clear what an
// earlier scene left; placed later it would wipe the values set here.
void SetUpAir(const GardenLook& look) {
    eng::RenderSettings::Reset();
    eng::RenderSettings::fog = true;
    eng::RenderSettings::fogMode = eng::FogMode::ExponentialSquared;
    eng::RenderSettings::fogColor = look.fogColor;
    eng::RenderSettings::fogDensity = look.fogDensity;
    eng::RenderSettings::ambientLight = look.ambient;
}

void AddSunAndCamera(eng::World& world, const GardenLook& look) {
    eng::GameObject* sun = world.CreateObject("Directional light");
    sun->transform().SetRotation(eng::Quaternion::Euler(look.sunEuler));
    auto* light = sun->AddComponent<eng::Light>();
    light->type = eng::LightType::Directional;
    light->color = look.sunColor;
    light->intensity = look.sunIntensity;

    eng::GameObject* cameraObject = world.CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform().SetPosition(look.cameraPosition);
    // The direction depends on where the camera stands, so the position has to be set before this.
    cameraObject->transform().LookAt(look.cameraTarget);
    auto* camera = cameraObject->AddComponent<eng::Camera>();
    camera->backgroundColor = look.sky;
    camera->fieldOfView = 55;
    camera->nearClipPlane = 0.5f;
    camera->farClipPlane = 4000;
}

// Places up to eight spawn points 20 above the ground. The coordinates are hashed from the try
// number, a constant per axis and the garden number, not drawn from a running generator; a hash of
// 0.5 gives 0, the middle of the range. Needs the terrain data in base, which GroundHeight reads.
void AddSpawns(eng::World& world, const GardenBase& base, Garden garden) {
    eng::GameObject* spawns = world.CreateObject("Spawns");
    const float water = LevelRecipe(garden).WaterLevel();
    int made = 0;
    // The limit of 64 tries ends the loop even where most of the ground is too low; such a garden
    // gets fewer than eight points.
    for (std::uint32_t i = 0; made < 8 && i < 64; ++i) {
        const float x = -260.0f + 520.0f * Hash01(i, 17, static_cast<std::uint32_t>(garden));
        const float z = -260.0f + 520.0f * Hash01(i, 18, static_cast<std::uint32_t>(garden));
        const float ground = GroundHeight(base, x, z);
        // A rejected try uses up i but not made. With water at 10, ground at 12.9 is skipped and
        // ground at 13 is kept.
        if (water > 0 && ground < water + 3) continue;  // never start in the pond
        // The "Spawns" object is itself one of the places a creature can start: it sits on the first.
        if (made == 0) spawns->transform().SetPosition(Vector3(x, ground + 20, z));
        // Numbered by made, so the names run from Spawn0 without gaps whatever tries were
        // rejected.
        eng::GameObject* spawn = world.CreateObject("Spawn" + std::to_string(made++));
        spawn->transform().SetParent(&spawns->transform(), false);
        // Sets the world position after parenting, so the parent's own position is not added on
        // top.
        spawn->transform().SetPosition(Vector3(x, ground + 20, z));
    }
}

// Holds the one finisher for all gardens. It is created empty on first use, so it exists however
// early it is set.
GardenFinisher& Finisher() {
    static GardenFinisher finisher;
    return finisher;
}

}  // namespace

void SetGardenFinisher(GardenFinisher finisher) {
    Finisher() = std::move(finisher);
}

// Does nothing while no finisher is set. The setup is a local passed by reference, so a finisher
// must copy whatever it needs after it returns.
void FinishGarden(eng::World& world, const GardenBase& base, Garden garden) {
    if (!Finisher()) return;
    GardenSetup setup;
    setup.garden = garden;
    setup.terrain = base.terrain;
    setup.tile = eng::Rect(-kTileSize * 0.5f, -kTileSize * 0.5f, kTileSize, kTileSize);
    setup.waterLevel = LevelRecipe(garden).WaterLevel();
    for (const PlantKind& kind : LevelRecipe(garden).PlantKinds()) {
        // Both lists grow together, so one index, the plant kind number, fits the two of them.
        setup.plantKinds.push_back(kind.prefab);
        setup.plantShapes.push_back(PlantShapeOf(kind.prefab));
    }
    Finisher()(world, setup);
}

// Tries the built file first and returns it as loaded. If that fails, the reason is logged and the
// terrain is generated instead, with its resources attached before it is handed out, so a bad file
// does not stop the garden from loading.
std::shared_ptr<eng::TerrainData> LoadGardenTerrain(Garden garden) {
    const auto file =
        LevelBuilder::LevelFolder(LevelBuilder::DefaultContentDir(), garden) / LevelBuilder::kTerrainFile;
    std::string error;
    if (auto data = LevelBuilder::LoadBuilt(file, &error)) return data;
    eng::Log::Warning("garden '" + std::string(GardenName(garden)) + "': " + error +
                      "; building it from its recipe");
    auto data = LevelBuilder::Build(garden, LevelBuilder::Generate(garden));
    LevelBuilder::AttachResources(*data);
    return data;
}

// The height lookup takes fractions of the terrain's side: with the corner at -640 and a size of
// 1280, x = 0 becomes 0.5. The result equals world y because the terrain object stands at height
// 0.
float GroundHeight(const GardenBase& base, float x, float z) {
    return base.data->GetInterpolatedHeight((x - kTerrainCorner) / kTerrainSize,
                                            (z - kTerrainCorner) / kTerrainSize);
}

GardenBase BuildGardenBase(eng::World& world, Garden garden) {
    const GardenLook look = LookOf(garden);
    SetUpAir(look);
    AddSunAndCamera(world, look);
    GardenBase base;
    base.data = LoadGardenTerrain(garden);
    base.terrain = world.CreateObject("Terrain");
    base.terrain->transform().SetPosition(Vector3(kTerrainCorner, 0, kTerrainCorner));
    auto* terrain = base.terrain->AddComponent<eng::Terrain>();
    terrain->SetTerrainData(base.data);
    // Plants keep their own shapes and materials (the night flowers glow) across the world tile;
    // only the repeats beyond it turn into pictures.
    terrain->treeBillboardDistance = 600;
    terrain->detailObjectDistance = 160;
    // Drawing and collision share one data object, so the visible ground and the solid ground have
    // the same shape.
    base.terrain->AddComponent<eng::TerrainCollider>()->SetTerrainData(base.data);
    // Must come after base.data is filled, since the spawn heights are read from it.
    AddSpawns(world, base, garden);
    return base;
}

}  // namespace content
