// The "flight test" meadow: rolling ground over the world tile, one nectar flower, one leaf with a
// see-through corner, and the local butterfly starting 40 units up.
#include "content/testscenes/FlightTestScene.h"

#include <memory>

#include "content/players/ButterflyTemplate.h"
#include "content/testscenes/TestShapes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture2D.h"
#include "game/core/GameScript.h"
#include "game/core/GameTile.h"
#include "game/items/FlowerScript.h"

namespace content {
namespace {

using eng::Color;
using eng::GameObject;
using eng::Vector3;

// Lays out a small meadow from code and, if asked, puts the local butterfly into it.
// BuildFlightTestScene sets the tile rectangle, then adds the look, ground, flower and leaf, whose
// places come from FlightTestPlaces so that tests can rely on them. The butterfly needs the game
// core and its wing meshes, so those are ensured before it is instantiated. The builder writes
// global state as it goes: render settings, the tile rectangle and, with a butterfly, the game
// state. This sky colour serves both fog and camera background, so distant ground fades into the
// sky without an edge.
const Color kSky{0.56f, 0.76f, 0.95f, 1.0f};

// Places the object in world space, with no parent. Callers that want it under another object
// parent it afterwards and keep its world position.
GameObject* AddShape(eng::World& world, const char* name, std::shared_ptr<eng::Mesh> mesh,
                     std::shared_ptr<eng::Material> material, const Vector3& position, const Vector3& scale) {
    GameObject* object = world.CreateObject(name);
    object->transform().SetPosition(position);
    object->transform().SetLocalScale(scale);
    object->AddComponent<eng::MeshFilter>()->SetSharedMesh(std::move(mesh));
    object->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(std::move(material));
    return object;
}

void AddLook(eng::World& world) {
    eng::RenderSettings::Reset();
    eng::RenderSettings::fog = true;
    eng::RenderSettings::fogMode = eng::FogMode::ExponentialSquared;
    eng::RenderSettings::fogColor = kSky;
    eng::RenderSettings::fogDensity = 0.003f;
    eng::RenderSettings::ambientLight = Color(0.45f, 0.47f, 0.52f, 1.0f);

    GameObject* cameraObject = world.CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    // Three units above and twenty behind the butterfly's start, at (100, 43, 80).
    cameraObject->transform().SetPosition(FlightTestPlaces::kStart + Vector3(0, 3, -20));
    auto* camera = cameraObject->AddComponent<eng::Camera>();
    camera->backgroundColor = kSky;
    camera->farClipPlane = 2000.0f;

    GameObject* sunObject = world.CreateObject("Sun");
    sunObject->transform().SetRotation(eng::Quaternion::Euler(50.0f, -30.0f, 0.0f));
    auto* sun = sunObject->AddComponent<eng::Light>();
    sun->color = Color(1.0f, 0.96f, 0.88f, 1.0f);
    sun->intensity = 0.9f;
}

void AddGround(eng::World& world) {
    auto material = std::make_shared<eng::Material>(eng::ShaderKind::Lit, "Meadow");
    auto mesh = MakeGround(720.0f, 48, Color(0.38f, 0.64f, 0.30f, 1.0f), 0.1f);
    // `mesh` is copied into AddShape, not moved, because the collider on the next line needs it
    // too. Sharing one mesh keeps the collision surface on the drawn ground.
    GameObject* ground = AddShape(world, "Ground", mesh, material, Vector3(320, 0, 320), Vector3::one());
    ground->AddComponent<eng::MeshCollider>()->SetMesh(*mesh);
}

// The flower is an unscaled root with three children: stem, head and nectar trigger. The root
// carries FlowerScript, and no child inherits a scale from it.
void AddFlower(eng::World& world) {
    const Vector3 base = FlightTestPlaces::kFlower;
    const float height = FlightTestPlaces::kFlowerHeight;
    GameObject* flower = world.CreateObject("Flower");
    flower->transform().SetPosition(base);
    flower->AddComponent<game::FlowerScript>()->pNectar = FlightTestPlaces::kFlowerNectar;

    auto stemMaterial = std::make_shared<eng::Material>(eng::ShaderKind::Lit, "Stem");
    GameObject* stem = AddShape(world, "Stem", MakeStem(1.0f, height, 7, Color(0.36f, 0.62f, 0.24f, 1.0f)),
                                stemMaterial, base, Vector3::one());
    // The stem was placed in world coordinates, so `true` keeps it there while it is attached.
    // With `false` its position would be read as an offset from the flower and the base added
    // twice.
    stem->transform().SetParent(&flower->transform(), true);

    auto headMaterial = std::make_shared<eng::Material>(eng::ShaderKind::Lit, "Flower head");
    headMaterial->SetColor(Color(0.98f, 0.55f, 0.45f, 1.0f));
    GameObject* head = AddShape(world, "Head", MakeLowPolySphere(2, Color(0.98f, 0.55f, 0.45f), 0.08f),
                                headMaterial, base + Vector3(0, height, 0), Vector3(9, 2.5f, 9));
    head->transform().SetParent(&flower->transform(), true);
    // A solid collider, unlike the nectar's trigger, so the head can be landed on.
    head->AddComponent<eng::SphereCollider>();

    // The nectar sits in the flower's heart, just above the petals.
    GameObject* nectar = world.CreateObject("Nectar");
    nectar->SetTag("nectar");
    nectar->transform().SetParent(&flower->transform(), false);
    // A local offset, since this object was parented with `false`. In the world the trigger is
    // centred at (200, 33, 200) and reaches from y = 29 to 37 with its radius of 4.
    nectar->transform().SetLocalPosition(Vector3(0, height + 3, 0));
    auto* trigger = nectar->AddComponent<eng::SphereCollider>();
    trigger->SetRadius(4);
    trigger->SetIsTrigger(true);
}

// A leaf picture: green, with its corner of smallest u and v see-through.
std::shared_ptr<eng::Texture2D> LeafPicture() {
    // Pixels with x and y both below 16 have zero alpha, which is exactly one quarter of the 32 x
    // 32 picture.
    auto texture = std::make_shared<eng::Texture2D>(32, 32, false);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            texture->SetPixel(x, y, x < 16 && y < 16 ? Color(0, 0, 0, 0) : Color(0.3f, 0.6f, 0.2f, 1));
    texture->Apply();
    return texture;
}

void AddLeaf(eng::World& world) {
    auto mesh = MakeQuad(Color::white());
    auto material = std::make_shared<eng::Material>(eng::ShaderKind::Transparent, "Leaf");
    material->SetMainTexture(LeafPicture());
    // The quad lies on the xy plane: turned flat, facing down and up alike (ray hits see both sides).
    GameObject* leaf = AddShape(world, "Leaf", mesh, material, FlightTestPlaces::kLeaf,
                                Vector3(FlightTestPlaces::kLeafSize, FlightTestPlaces::kLeafSize, 1));
    // The quarter turn about x carries the quad's v axis onto world z, so the hole ends up at the
    // smallest x and z: x from 380 to 400 and z from 280 to 300.
    leaf->transform().SetRotation(eng::Quaternion::Euler(90, 0, 0));
    leaf->SetTag("Tree");
    leaf->AddComponent<eng::MeshCollider>()->SetMesh(*mesh);
}

// The wing meshes come from the game core; a scene opened on its own brings a core of its own.
void EnsureGameCore(eng::World& world) {
    // The line after this dereferences gThis, so adding the component has to set it at once.
    if (!game::GameScript::gThis) world.CreateObject("Game")->AddComponent<game::GameScript>();
    const auto& meshes = ButterflyWingMeshes();
    // Only empty lists are filled; a core that already holds wing meshes keeps them.
    for (auto& list : game::GameScript::gThis->pW)
        if (list.empty()) list.assign(meshes.begin(), meshes.end());
}

}  // namespace

// The core must exist before Instantiate, because the wing meshes are taken from it. Without a
// butterfly the function returns early and leaves the core, multiplayer flag and game state as
// they were.
GameObject* BuildFlightTestScene(eng::World& world, bool withButterfly) {
    game::GameTile::gTileRect = game::GameTile::kDefaultTile;
    AddLook(world);
    AddGround(world);
    AddFlower(world);
    AddLeaf(world);
    if (!withButterfly) return nullptr;
    EnsureGameCore(world);
    game::GameScript::gMultiplayer = false;
    game::GameScript::gState = "Play";
    // This butterfly, whatever else the template path holds now.
    static const eng::Prefab butterfly(kButterflyPrefab, BuildButterfly);
    // The prefab is a local static, built at the first call and reused when the scene is built
    // again.
    return world.Instantiate(butterfly, FlightTestPlaces::kStart, eng::Quaternion::identity());
}

void RegisterFlightTestScene() {
    // The lambda drops the returned object and uses the default argument, so loading the scene by
    // name includes the butterfly.
    eng::World::RegisterScene(kFlightTestScene, [](eng::World& world) { BuildFlightTestScene(world); });
}

}  // namespace content
