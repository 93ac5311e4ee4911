// The "physics test" scene. Late-morning garden light: warm white sun, clear blue sky and a light haze
// melting into it. The ground is a 640-unit terrain of gentle hills with a flat clearing in front of
// the camera where the ball lands, an earth path winding through meadow and clover, flowers (daisies,
// buttercups, lilac) and bushes, grass tufts, a windmill turning on a knoll and pollen in the air.
#include "content/testscenes/PhysicsTestScene.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "content/testscenes/TestShapes.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/app/StateSnapshot.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/math/IntHash.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture2D.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainCollider.h"
#include "engine/terrain/TerrainData.h"

namespace content {
namespace {

using eng::Color;
using eng::Color32;
using eng::GameObject;
using eng::Material;
using eng::Quaternion;
using eng::ShaderKind;
using eng::Vector3;

// Generates a garden scene in code for watching a ball fall on a terrain. BuildPhysicsTestScene
// registers the plant prefabs first, since the terrain data names them by path, then makes the
// terrain and reads the height of the clearing from it. Camera, ball, windmill and pollen are all
// placed from sampled heights, so they follow the ground if its shape changes. Path, clearing and
// windmill position feed shared functions that steer height, ground texture, grass and plants
// alike, which keeps these layers in step. Random choices start from fixed seeds, so the layout
// repeats. A snapshot provider reports ball and ground for tests.
const Color kSky{0.56f, 0.76f, 0.95f, 1.0f};
constexpr float kSide = 640.0f;   // the world tile
constexpr float kHeight = 40.0f;  // a sample of 1
// Samples sit on the cell corners, so 129 of them span 128 cells and 640 / 128 gives 5 units.
constexpr int kSamples = 129;     // 5-unit cells
// Half a side back in x and z, which centres the terrain on the world origin.
constexpr Vector3 kCorner{-kSide / 2, 0, -kSide / 2};
constexpr float kClearing = 28.0f;  // radius of the flat ground under the ball
// The y is a dummy; the real height is sampled from the terrain. The position also shapes the
// knoll in GroundHeight and keeps plants away in MakeTerrainData, so moving it moves all three.
const Vector3 kWindmill{70.0f, 0.0f, 10.0f};
// Above the clearing's ground; nothing grows between it and the clearing.
const Vector3 kCameraAt{-20.0f, 48.0f, kPhysicsTestBallZ - 105.0f};

// These paths link the registered prefabs to the terrain's tree prototypes, so both sides have to
// use the same constant.
const char* const kDaisy = "Prefabs/Physics Test/Daisy";
const char* const kButtercup = "Prefabs/Physics Test/Buttercup";
const char* const kLilac = "Prefabs/Physics Test/Lilac";
const char* const kBush = "Prefabs/Physics Test/Bush";

// Advances the caller's state and returns a number from 0 up to but not including 1. Dropping 8
// bits leaves 24, which a float holds exactly, so the largest value cannot round up to 1.
float Unit(std::uint32_t& state) {
    state = eng::IntHash(state + 0x9e3779b9U);
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
}
// Eases from 0 at edge0 to 1 at edge1 and stays flat outside. A quarter of the way gives 0.0625 *
// 2.5 = 0.156. The edges must differ, or the division is by zero.
float SmoothStep(float edge0, float edge1, float x) {
    const float t = eng::Mathf::Clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

// The path's centre line winds along z.
float PathX(float z) {
    // Swings 55 units to either side of x = -30, so between -85 and 25, with one full bend about
    // every 571 units of z.
    return 55.0f * std::sin(z * 0.011f + 0.6f) - 30.0f;
}
// 1 up to 5 units from the centre line, 0 from 11 units on and 0.5 at 8. Distance is taken along
// x, not at right angles to the path, so slanting stretches come out somewhat narrower.
float PathWeight(float x, float z) {
    return 1.0f - SmoothStep(5.0f, 11.0f, std::fabs(x - PathX(z)));
}
float ClearingDistance(float x, float z) {
    return std::hypot(x - kPhysicsTestBallX, z - kPhysicsTestBallZ);
}
// Around the camera and the strip from it to just past the clearing nothing tall grows.
bool InViewCorridor(float x, float z) {
    // A disc of 70 units around the camera stays free of plants in every direction.
    if (std::hypot(x - kCameraAt.x, z - kCameraAt.z) < 70) return true;
    // The camera stands 105 units before the ball in z, so the strip's far end at 125 lies 20
    // units beyond the ball.
    const float along = z - kCameraAt.z;
    if (along < -10 || along > 125) return false;
    // The strip drifts sideways and widens with distance. At the ball, 105 units along, its middle
    // is at x = -20 + 17.85 = -2.15 and it reaches 45.5 units to either side.
    return std::fabs(x - (kCameraAt.x + along * 0.17f)) < 14.0f + along * 0.3f;
}

// Height as a fraction of kHeight at world x, z: two octaves of noise, a knoll for the windmill and
// the clearing levelled out.
float GroundHeight(float x, float z) {
    // Broad hills come from the slow octave, weighted 0.42, and small bumps from the fast one at
    // 0.10. Subtracting 0.5 centres both, so 0.32 stays the middle height.
    float h = 0.32f + 0.42f * (eng::Mathf::PerlinNoise(x * 0.0055f + 3.1f, z * 0.0055f + 7.3f) - 0.5f) +
              0.10f * (eng::Mathf::PerlinNoise(x * 0.021f + 11.0f, z * 0.021f + 5.0f) - 0.5f);
    const float knoll = std::hypot(x - kWindmill.x, z - kWindmill.z);
    // A bell-shaped rise of 0.12 * 40 = 4.8 units at the windmill, down to about 2.9 units at a
    // distance of 45.
    h += 0.12f * std::exp(-knoll * knoll / (2 * 45.0f * 45.0f));
    // This fraction of kHeight puts the clearing at 11.2 units.
    const float flatHeight = 0.28f;
    // 0 inside the clearing and 1 from 25 units beyond its rim. The blend turns hills into flat
    // ground gradually, where a hard switch would leave a cliff around the ball.
    const float keep = SmoothStep(kClearing, kClearing + 25.0f, ClearingDistance(x, z));
    return eng::Mathf::Lerp(flatHeight, h, keep);
}

std::shared_ptr<eng::Texture2D> NoiseTexture(const char* name, const Color& a, const Color& b, float scale,
                                             float speckle, std::uint32_t seed) {
    constexpr int kSize = 64;
    auto texture = std::make_shared<eng::Texture2D>(kSize, kSize, true);
    texture->name = name;
    auto& pixels = texture->pixels32();
    // The seed starts the speckle sequence and also shifts the noise coordinates below, so
    // textures with different seeds differ in pattern as well as grain.
    std::uint32_t state = seed;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Tileable: the noise runs round a torus so repeats show no seam.
            const float u = static_cast<float>(x) / kSize * 2 * eng::Mathf::PI;
            const float v = static_cast<float>(y) / kSize * 2 * eng::Mathf::PI;
            // Column and row each walk once round a circle in noise space, so the last pixel leads
            // back to the first. Half of each is added to keep the mix within the range of a
            // single noise value.
            const float n =
                eng::Mathf::PerlinNoise(std::cos(u) * scale + 10 + seed, std::sin(u) * scale + 3) * 0.5f +
                eng::Mathf::PerlinNoise(std::cos(v) * scale + 20, std::sin(v) * scale + 7 + seed) * 0.5f;
            // Speckle is centred on zero: 0.25 moves a pixel by up to 0.125 either way. The clamp
            // keeps the colour between `a` and `b`.
            const float t = eng::Mathf::Clamp01(n + (Unit(state) - 0.5f) * speckle);
            pixels[static_cast<std::size_t>(y * kSize + x)] = Color32(Color::Lerp(a, b, t));
        }
    texture->Apply(true);
    return texture;
}

// Reset comes first so that settings left by another scene do not leak in. The fog takes the sky
// colour to hide the terrain's far edge.
void SetUpLook() {
    eng::RenderSettings::Reset();
    eng::RenderSettings::fog = true;
    eng::RenderSettings::fogMode = eng::FogMode::ExponentialSquared;
    eng::RenderSettings::fogColor = kSky;
    eng::RenderSettings::fogDensity = 0.0021f;
    eng::RenderSettings::ambientLight = Color(0.46f, 0.49f, 0.56f, 1.0f);
}

void AddCameraAndSun(eng::World& world, float groundY) {
    GameObject* cameraObject = world.CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    // `groundY` is the height of the clearing, so the camera hangs 48 units above the ground the
    // ball lands on.
    cameraObject->transform().SetPosition(kCameraAt + Vector3(0, groundY, 0));
    // Aiming needs the final position, so it follows SetPosition. The target lies beyond and
    // slightly above the ball, which leaves some sky in the picture.
    cameraObject->transform().LookAt(Vector3(12.0f, groundY + 4.0f, kPhysicsTestBallZ + 45.0f));
    auto* camera = cameraObject->AddComponent<eng::Camera>();
    camera->backgroundColor = kSky;
    camera->fieldOfView = 55.0f;
    camera->nearClipPlane = 0.5f;
    camera->farClipPlane = 2000.0f;

    GameObject* sunObject = world.CreateObject("Sun");
    sunObject->transform().SetRotation(Quaternion::Euler(48.0f, -35.0f, 0.0f));
    auto* sun = sunObject->AddComponent<eng::Light>();
    sun->type = eng::LightType::Directional;
    sun->color = Color(1.0f, 0.96f, 0.88f, 1.0f);
    sun->intensity = 0.85f;
}

GameObject* AddShape(eng::World& world, GameObject* parent, const char* name, std::shared_ptr<eng::Mesh> mesh,
                     std::shared_ptr<Material> material, const Vector3& position, const Vector3& scale) {
    GameObject* object = world.CreateObject(name);
    // With a parent, position and scale are relative to it; with a null parent they are world
    // values, as the ball uses them.
    if (parent) object->transform().SetParent(&parent->transform(), false);
    object->transform().SetLocalPosition(position);
    object->transform().SetLocalScale(scale);
    object->AddComponent<eng::MeshFilter>()->SetSharedMesh(std::move(mesh));
    object->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(std::move(material));
    return object;
}

// A stem with a head (and a centre for daisies): the plant kinds' templates.
void RegisterFlower(const char* path, float height, float headSize, Color head, bool centre) {
    // The stem mesh is one unit tall and gets its length from the y scale at instantiation, so the
    // thickness is the same for short and tall flowers.
    auto stemMesh = MakeStem(0.7f, 1.0f, 6, Color(0.34f, 0.58f, 0.22f, 1.0f));
    auto headMesh = MakeLowPolySphere(1, head, 0.08f);
    auto centreMesh = MakeLowPolySphere(1, Color(0.98f, 0.78f, 0.18f, 1.0f), 0.05f);
    auto leafMesh = MakeLowPolySphere(0, Color(0.30f, 0.55f, 0.20f, 1.0f), 0.1f);
    auto material = std::make_shared<Material>(ShaderKind::Lit, "Flower");
    // Captures by value, so the shared meshes and the material live as long as the registered
    // prefab and are reused by each plant it makes.
    eng::Resources::RegisterPrefab(path, [=](eng::World& world) {
        GameObject* root = world.CreateObject("Flower");
        AddShape(world, root, "Stem", stemMesh, material, Vector3(0, 0, 0), Vector3(1, height, 1));
        AddShape(world, root, "Leaf", leafMesh, material, Vector3(1.6f, height * 0.3f, 0),
                 Vector3(2.4f, 0.5f, 1.2f));
        // The head is centred on the stem's tip and flattened to 0.45 of its width: a daisy's
        // scale is 11 across and 4.95 high. The centre sits 3.85 above the tip, where it shows
        // through the top.
        AddShape(world, root, "Head", headMesh, material, Vector3(0, height, 0),
                 Vector3(headSize, headSize * 0.45f, headSize));
        if (centre)
            AddShape(world, root, "Centre", centreMesh, material, Vector3(0, height + headSize * 0.35f, 0),
                     Vector3(headSize * 0.35f, headSize * 0.25f, headSize * 0.35f));
        return root;
    });
}

void RegisterBush() {
    auto leaves = MakeLowPolySphere(1, Color(0.26f, 0.50f, 0.22f, 1.0f), 0.12f);
    auto material = std::make_shared<Material>(ShaderKind::Lit, "Bush");
    eng::Resources::RegisterPrefab(kBush, [=](eng::World& world) {
        GameObject* root = world.CreateObject("Bush");
        // Three overlapping blobs of one mesh, scaled and shifted differently, so the bush looks
        // irregular at the cost of a single mesh.
        AddShape(world, root, "Leaves", leaves, material, Vector3(0, 7, 0), Vector3(10, 8, 9));
        AddShape(world, root, "Leaves", leaves, material, Vector3(-6, 5, 2), Vector3(7, 6, 7));
        AddShape(world, root, "Leaves", leaves, material, Vector3(6, 5, -1), Vector3(7, 6, 6));
        return root;
    });
}

std::shared_ptr<eng::TerrainData> MakeTerrainData(int plants) {
    auto data = std::make_shared<eng::TerrainData>();
    data->SetHeightmapResolution(kSamples);
    data->SetSize({kSide, kHeight, kSide});
    eng::HeightGrid heights(kSamples, kSamples);
    // Divides by the number of cells, not samples, so the last row and column land exactly on the
    // terrain's far edge.
    const float cell = kSide / (kSamples - 1);
    for (int r = 0; r < kSamples; ++r)
        for (int c = 0; c < kSamples; ++c)
            heights.at(r, c) = GroundHeight(kCorner.x + c * cell, kCorner.z + r * cell);
    // Heights have to be in place before the plants are scattered, because their y is read back
    // from this data with GetInterpolatedHeight.
    data->SetHeights(0, 0, heights);

    // Meadow, clover, path earth and dry grass, tiled every 24 to 40 units.
    data->SetSplatPrototypes({
        {"",
         NoiseTexture("Meadow", Color(0.33f, 0.56f, 0.22f), Color(0.47f, 0.68f, 0.29f), 1.2f, 0.25f, 1),
         {24, 24},
         {0, 0}},
        {"",
         NoiseTexture("Clover", Color(0.22f, 0.44f, 0.19f), Color(0.33f, 0.55f, 0.25f), 2.0f, 0.35f, 2),
         {18, 18},
         {0, 0}},
        {"",
         NoiseTexture("Path", Color(0.50f, 0.39f, 0.27f), Color(0.66f, 0.55f, 0.40f), 1.6f, 0.5f, 3),
         {16, 16},
         {0, 0}},
        {"",
         NoiseTexture("Dry grass", Color(0.58f, 0.60f, 0.30f), Color(0.72f, 0.70f, 0.40f), 1.4f, 0.3f, 4),
         {30, 30},
         {0, 0}},
    });
    constexpr int kWeights = 128;
    data->SetAlphamapResolution(kWeights);
    eng::SplatGrid weights(kWeights, kWeights, 4);
    const float weightCell = kSide / kWeights;
    for (int r = 0; r < kWeights; ++r)
        for (int c = 0; c < kWeights; ++c) {
            // Weights belong to cells, not corners, hence the half-cell offset to sample at the
            // middle. Rows run along z and columns along x, as in the height grid.
            const float x = kCorner.x + (c + 0.5f) * weightCell, z = kCorner.z + (r + 0.5f) * weightCell;
            const float path = PathWeight(x, z);
            const float clover =
                SmoothStep(0.5f, 0.62f, eng::Mathf::PerlinNoise(x * 0.013f + 2, z * 0.013f + 9));
            // Dry grass is full up to 24 units from the ball's spot and gone at 42, so it frays
            // out across the clearing's rim.
            const float dry = 1.0f - SmoothStep(kClearing - 4, kClearing + 14, ClearingDistance(x, z));
            // The path takes its share first, dry grass a part of what is left, and meadow and
            // clover split the remainder. The four weights therefore add up to 1. With path and
            // dry both 0.5 and no clover they are 0.25, 0, 0.5 and 0.25.
            const float rest = (1 - path) * (1 - dry);
            weights.at(r, c, 0) = rest * (1 - clover);
            weights.at(r, c, 1) = rest * clover;
            weights.at(r, c, 2) = path;
            weights.at(r, c, 3) = (1 - path) * dry;
        }
    data->SetAlphamaps(0, 0, weights);

    // Grass tufts 3 to 5 units tall, thick in the meadow, none on the path or the clearing.
    eng::DetailPrototype grass;
    grass.minWidth = 2.5f;
    grass.maxWidth = 4.0f;
    grass.minHeight = 3.0f;
    grass.maxHeight = 5.0f;
    grass.healthyColor = Color(0.42f, 0.70f, 0.26f, 1.0f);
    grass.dryColor = Color(0.70f, 0.72f, 0.34f, 1.0f);
    data->SetDetailPrototypes({grass});
    constexpr int kGrass = 128;
    data->SetDetailResolution(kGrass, 8);
    eng::DetailGrid counts(kGrass, kGrass);
    const float grassCell = kSide / kGrass;
    for (int r = 0; r < kGrass; ++r)
        for (int c = 0; c < kGrass; ++c) {
            const float x = kCorner.x + (c + 0.5f) * grassCell, z = kCorner.z + (r + 0.5f) * grassCell;
            // Cells skipped here keep the grid's initial count, so this relies on a new DetailGrid
            // starting at zero.
            if (PathWeight(x, z) > 0.2f || ClearingDistance(x, z) < kClearing) continue;
            // Grass cells get at least one tuft. A noise value of 0.5 gives 1 + 1 = 2, and values
            // from two thirds up give 3.
            counts.at(r, c) = 1 + static_cast<int>(3.0f * eng::Mathf::PerlinNoise(x * 0.03f, z * 0.03f));
        }
    data->SetDetailLayer(0, 0, 0, counts);

    // The order fixes the meaning of prototypeIndex further down: 0 daisy, 1 buttercup, 2 lilac, 3
    // bush.
    data->SetTreePrototypes(
        {{kDaisy, nullptr, 0}, {kButtercup, nullptr, 0}, {kLilac, nullptr, 0}, {kBush, nullptr, 0}});
    std::vector<eng::TreeInstance> trees;
    std::uint32_t state = 12345;
    // Many spots get rejected, so the loop may try 20 times per wanted plant and then gives up.
    // The result can hold fewer than `plants`, and a count of zero or less gives none.
    for (int attempts = 0; static_cast<int>(trees.size()) < plants && attempts < plants * 20; ++attempts) {
        // Stays 8 units clear of the terrain's edge on every side.
        const float x = kCorner.x + 8 + Unit(state) * (kSide - 16),
                    z = kCorner.z + 8 + Unit(state) * (kSide - 16);
        // Drawn before any rejection, so an attempt uses up six random numbers whether or not it
        // succeeds. Changing one of the rules below then leaves the positions tried afterwards as
        // they were.
        const float pick = Unit(state), grow = Unit(state), turn = Unit(state);
        // Flowers grow in drifts: keep a spot by how thick the drift is there.
        const float drift = eng::Mathf::PerlinNoise(x * 0.012f + 40, z * 0.012f + 40);
        // Squaring sharpens the drifts. Noise of 0.3 keeps about one spot in five and 0.5 keeps 55
        // percent, while from about 0.68 on the product exceeds 1 and the spot always passes.
        if (Unit(state) > drift * drift * 2.2f) continue;
        // Plants keep 6 units more distance from the clearing than grass does, since their heads
        // and leaves reach out sideways.
        if (PathWeight(x, z) > 0.05f || ClearingDistance(x, z) < kClearing + 6) continue;
        if (std::hypot(x - kWindmill.x, z - kWindmill.z) < 22) continue;
        if (InViewCorridor(x, z)) continue;
        eng::TreeInstance tree;
        const float u = (x - kCorner.x) / kSide, v = (z - kCorner.z) / kSide;
        // Tree positions are fractions of the terrain's size, so the height in units is divided by
        // kHeight: 11.2 units become 0.28.
        tree.position = Vector3(u, data->GetInterpolatedHeight(u, v) / kHeight, v);
        // The thresholds add up: 35 percent daisies, 25 buttercups, 22 lilacs and the remaining 18
        // bushes.
        tree.prototypeIndex = pick < 0.35f ? 0 : pick < 0.6f ? 1 : pick < 0.82f ? 2 : 3;
        // One factor for width and height, from 0.8 to 1.25, so plants vary in size but keep their
        // proportions.
        tree.widthScale = tree.heightScale = 0.8f + 0.45f * grow;
        tree.rotation = turn * 2 * eng::Mathf::PI;
        trees.push_back(tree);
    }
    data->SetTreeInstances(std::move(trees));
    return data;
}

eng::Terrain* AddTerrain(eng::World& world, int plants) {
    GameObject* object = world.CreateObject("Terrain");
    // The heights were computed from kCorner outwards, so the object must stand there; elsewhere
    // the hills would not match the path, clearing and windmill coordinates.
    object->transform().SetPosition(kCorner);
    auto* terrain = object->AddComponent<eng::Terrain>();
    terrain->SetTerrainData(MakeTerrainData(plants));
    terrain->treeBillboardDistance = 170;
    terrain->treeDistance = 2000;
    terrain->detailObjectDistance = 150;
    // Added after the terrain has its data, so the collider finds the finished heights on the same
    // object.
    object->AddComponent<eng::TerrainCollider>();
    return terrain;
}

void AddBall(eng::World& world, float groundY) {
    auto material = std::make_shared<Material>(ShaderKind::Lit, "Ball");
    // The centre starts one radius plus 14 units up, which leaves a gap of 14 units below the
    // ball.
    GameObject* ball = AddShape(
        world, nullptr, "Ball", MakeLowPolySphere(2, Color(0.96f, 0.48f, 0.36f, 1.0f), 0.06f), material,
        Vector3(kPhysicsTestBallX, groundY + kPhysicsTestBallRadius + 14, kPhysicsTestBallZ),
        Vector3(kPhysicsTestBallRadius, kPhysicsTestBallRadius, kPhysicsTestBallRadius));
    // The object's scale already is the ball's radius, so a collider radius of 1 gives the right
    // size in the world. Passing the real radius here would apply it twice.
    ball->AddComponent<eng::SphereCollider>()->SetRadius(1.0f);
    auto* body = ball->AddComponent<eng::Rigidbody>();
    body->SetMass(2.0f);
    // Damps the spin, so the ball comes to rest sooner instead of rolling on.
    body->SetAngularDrag(2.0f);
    // Thrown down so it has landed and settled within the first second and a half.
    body->SetVelocity(Vector3(0, -16, 0));
}

// A windmill on the knoll: a post, a cap and four sails whose hub an Animation clip turns.
void AddWindmill(eng::World& world, const eng::Terrain& terrain) {
    // Sunk one unit into the ground so that no gap shows under the post where the knoll slopes.
    const Vector3 foot(kWindmill.x, terrain.SampleHeight(kWindmill) - 1, kWindmill.z);
    auto wood = std::make_shared<Material>(ShaderKind::Lit, "Windmill wood");
    auto sailMaterial = std::make_shared<Material>(ShaderKind::Lit, "Sail");
    GameObject* mill = world.CreateObject("Windmill");
    mill->transform().SetPosition(foot);
    AddShape(world, mill, "Post", MakeStem(3.2f, 1.0f, 8, Color(0.55f, 0.40f, 0.28f, 1.0f)), wood,
             Vector3(0, 0, 0), Vector3(1, 46, 1));
    AddShape(world, mill, "Cap", MakeLowPolySphere(1, Color(0.72f, 0.36f, 0.30f, 1.0f), 0.05f), wood,
             Vector3(0, 47, 0), Vector3(4.5f, 4.0f, 5.5f));
    GameObject* hub = world.CreateObject("Sails");
    hub->transform().SetParent(&mill->transform(), false);
    // Level with the cap and moved forward by the cap's z scale, so the sails turn in front of it
    // and not through it.
    hub->transform().SetLocalPosition(Vector3(0, 47, -5.5f));
    auto sail = MakeQuad(Color(0.97f, 0.94f, 0.86f, 1.0f));
    for (int i = 0; i < 4; ++i) {
        GameObject* arm = world.CreateObject("Arm");
        arm->transform().SetParent(&hub->transform(), false);
        // Arms stand at 15, 105, 195 and 285 degrees. They turn with the hub, so only the hub
        // needs animating.
        arm->transform().SetLocalRotation(Quaternion::Euler(0, 0, 90.0f * i + 15.0f));
        // The quad is centred 12 units out and 20 long, so a sail reaches from 2 to 22 units from
        // the hub.
        AddShape(world, arm, "Sail", sail, sailMaterial, Vector3(0, 12, 0), Vector3(5, 20, 1));
    }
    auto clip = std::make_shared<eng::AnimationClip>("Turn", 6.0f);
    // Keys at 0, 2, 4 and 6 seconds turn the hub by 120 degrees each. Rotations blend along the
    // shorter way, so steps have to stay under 180 degrees; with keys at 0 and 360 alone the sails
    // would stand still. The last key faces the same way as the first, so the loop does not jump.
    std::vector<eng::RotationKey> keys;
    for (int k = 0; k <= 3; ++k)
        keys.push_back({2.0f * k, Quaternion::Euler(0, 0, -120.0f * k)});
    clip->SetRotationCurve("", eng::RotationCurve(std::move(keys)));
    clip->SetWrapMode(eng::WrapMode::Loop);
    auto* animation = hub->AddComponent<eng::Animation>();
    animation->AddClip(clip);
    animation->SetClip(clip);
    animation->SetPlayAutomatically(true);
}

// A soft round speck: bright in the middle, fading to nothing at the rim.
std::shared_ptr<Material> PollenMaterial() {
    constexpr int kSize = 32;
    auto dot = std::make_shared<eng::Texture2D>(kSize, kSize, true);
    dot->name = "Pollen speck";
    // Clamping keeps filtering at the border from picking up the opposite edge.
    dot->wrapMode = eng::TextureWrapMode::Clamp;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Distance from the picture's middle to the pixel's centre, as a fraction of the
            // radius. The four middle pixels get about 0.04 and a brightness of 0.99; corners lie
            // beyond 1 and come out black.
            const float d = std::hypot(x + 0.5f - kSize / 2.0f, y + 0.5f - kSize / 2.0f) / (kSize / 2.0f);
            const float k = 1.0f - SmoothStep(0.0f, 1.0f, d);
            // Brightness goes into colour and alpha alike. Additive drawing adds nothing for
            // black, so the square's corners stay invisible.
            dot->pixels32()[static_cast<std::size_t>(y * kSize + x)] = Color32(Color(k, k, k, k));
        }
    dot->Apply(true);
    auto material = std::make_shared<Material>(ShaderKind::Additive, "Pollen");
    material->SetMainTexture(dot);
    material->SetColor("_TintColor", Color(1.0f, 0.85f, 0.45f, 0.8f));
    return material;
}

void AddPollen(eng::World& world, const eng::Terrain& terrain) {
    const Vector3 at(-40.0f, 0, -20.0f);
    GameObject* object = world.CreateObject("Pollen");
    // Floats 14 units above the ground at this spot, whatever the terrain's height there.
    object->transform().SetPosition(Vector3(at.x, terrain.SampleHeight(at) + 14, at.z));
    object->transform().SetRotation(Quaternion::Euler(-90, 0, 0));  // the cone opens upwards
    auto* pollen = object->AddComponent<eng::ParticleSystem>();
    pollen->SetMaterial(PollenMaterial());
    auto& s = pollen->settings();
    s.shape = eng::ParticleShape::Sphere;
    s.shapeRadius = 30;
    s.rateOverTime = 40;
    // Room for the worst case: 40 a second living up to 7 seconds make 280, and the opening burst
    // adds 120.
    s.maxParticles = 400;
    s.startLifetime = {4, 7};
    s.startSpeed = {0.5f, 2.0f};
    s.startSize = {0.8f, 1.6f};
    s.startColor = Color(1.0f, 0.86f, 0.42f, 0.9f);
    s.gravityModifier = -0.03f;  // drifts slowly up
    s.simulationSpace = eng::SimulationSpace::World;
    // Specks fade in over the first fifth of their life and out over the rest, so none pops into
    // or out of view.
    s.colorOverLifetime =
        eng::Gradient({{0, Color(1, 1, 1, 0)}, {0.2f, Color(1, 1, 1, 1)}, {1, Color(1, 1, 1, 0)}});
    s.bursts = {{0, 120}};  // a full cloud from the first frame
}

// "physicsTest" in --state-out: where the ball is and the ground under it.
void AddStateKeys() {
    // Remembers the provider between calls, so registering again replaces the old one instead of
    // reporting twice.
    static int provider = -1;
    if (provider >= 0) eng::StateSnapshot::RemoveProvider(provider);
    // Looks up world, ball and terrain on each snapshot instead of capturing pointers, which would
    // dangle after a scene change. If the scene, ball or terrain is absent it returns without
    // adding the key.
    provider = eng::StateSnapshot::AddProvider([](nlohmann::json& snapshot) {
        eng::World& world = eng::World::Get();
        if (!world.IsSceneLoaded(kPhysicsTestScene)) return;
        GameObject* ball = world.Find("Ball");
        eng::Terrain* terrain = eng::Terrain::activeTerrain();
        if (!ball || !terrain) return;
        const Vector3 p = ball->transform().position();
        const auto* body = ball->GetComponent<eng::Rigidbody>();
        // The ground height is sampled under the ball's current position, so a ball at rest on
        // level ground has its y about one radius above it. The speed is 0 when there is no
        // rigidbody.
        snapshot["physicsTest"] = {{"ballPosition", {p.x, p.y, p.z}},
                                   {"ballRadius", kPhysicsTestBallRadius},
                                   {"groundHeight", terrain->SampleHeight(p)},
                                   {"ballSpeed", body ? body->velocity().magnitude() : 0.0f}};
    });
}

}  // namespace

void BuildPhysicsTestScene(eng::World& world, int plants) {
    SetUpLook();
    RegisterFlower(kDaisy, 22, 11, Color(0.97f, 0.96f, 0.92f, 1.0f), true);
    RegisterFlower(kButtercup, 16, 8, Color(0.99f, 0.84f, 0.22f, 1.0f), false);
    RegisterFlower(kLilac, 34, 13, Color(0.76f, 0.62f, 0.94f, 1.0f), false);
    RegisterBush();
    eng::Terrain* terrain = AddTerrain(world, plants);
    // Sampled at the middle of the clearing, where the ground is level, so camera and ball share
    // one reference height.
    const float groundY = terrain->SampleHeight(Vector3(kPhysicsTestBallX, 0, kPhysicsTestBallZ));
    AddCameraAndSun(world, groundY);
    AddBall(world, groundY);
    AddWindmill(world, *terrain);
    AddPollen(world, *terrain);
}

void RegisterPhysicsTestScene() {
    // The lambda lets the default plant count apply, since a scene builder receives only the
    // world.
    eng::World::RegisterScene(kPhysicsTestScene, [](eng::World& world) { BuildPhysicsTestScene(world); });
    AddStateKeys();
}

}  // namespace content
