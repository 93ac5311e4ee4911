// The snake starts at the board's middle and climbs; the berries lie on a fixed spiral so every
// client builds the same board.
#include "content/testscenes/SnakeToy.h"

#include <cmath>
#include <memory>

#include "content/gardens/PreviewCamera.h"
#include "content/testscenes/TestShapes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "game/items/SnakeOldSkool.h"

namespace content {
namespace {

using eng::Color;
using eng::GameObject;
using eng::Vector3;

constexpr const char* kBodyPrefab = "Prefabs/Snake/Body";
// Sets both the board quad's scale and the outer limit of the berry spiral, so the two grow
// together.
constexpr float kBoardSide = 4.0f;
constexpr float kPieceRadius = 0.07f;

// Makes a new material on each call, so recolouring one piece leaves the others alone. Being
// unlit, the colour does not depend on the scene's lights.
std::shared_ptr<eng::Material> Flat(const char* name, const Color& colour) {
    auto m = std::make_shared<eng::Material>(eng::ShaderKind::Unlit, name);
    m->SetColor(colour);
    return m;
}

// The radius is applied as the object's scale, and the ball comes back without a parent or
// position. Its layer matters: the snake's food mask selects by it.
GameObject* Ball(eng::World& world, const char* name, const Color& colour, float radius) {
    // Built on the first call and then shared by every ball. It is white because the colour comes
    // from the material.
    static const auto mesh = MakeLowPolySphere(1, Color::white(), 0.08f);
    GameObject* ball = world.CreateObject(name);
    ball->SetLayer(kSnakeLayer);
    ball->transform().SetLocalScale(Vector3(radius, radius, radius));
    ball->AddComponent<eng::MeshFilter>()->SetSharedMesh(mesh);
    ball->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(Flat(name, colour));
    return ball;
}

void RegisterBodyPrefab() {
    // Registers a function that builds a body piece, not a finished object, so nothing is added to
    // a world here.
    eng::Resources::RegisterPrefab(kBodyPrefab, [](eng::World& world) {
        return Ball(world, "Snake body", Color(0.45f, 0.85f, 0.3f, 1), kPieceRadius);
    });
}

// A sunflower spiral: even over the board, the same on every client.
Vector3 BerrySpot(int i) {
    // Clear of the middle, where the snake starts.
    const float r =
        0.6f + (kBoardSide * 0.45f - 0.6f) * std::sqrt((static_cast<float>(i) + 0.5f) / kSnakeBerries);
    // This is the golden angle in radians, about 137.5 degrees, which keeps successive berries
    // from lining up in spokes. For i from 0 to kSnakeBerries - 1 the radius stays between 0.6 and
    // 1.8, inside the board's half side of 2.
    const float a = 2.3999632f * static_cast<float>(i);
    return Vector3(r * std::cos(a), r * std::sin(a), 0);
}

void BuildSnakeScene(eng::World& world) {
    eng::RenderSettings::ambientLight = Color(0.8f, 0.8f, 0.8f, 1);
    GameObject* cameraObject = world.CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform().SetPosition(Vector3(0, 0, -4.2f));
    auto* camera = cameraObject->AddComponent<eng::Camera>();
    camera->backgroundColor = Color(0.08f, 0.1f, 0.09f, 1);
    // Taken as a vertical angle, 60 degrees shows about 2.48 units above and below the centre at
    // the board's distance of 4.3, so the 4-unit board fits with a margin.
    camera->fieldOfView = 60;
    camera->nearClipPlane = 0.1f;
    // The arrows steer the snake here: the preview camera stands still.
    auto* preview = cameraObject->AddComponent<PreviewCamera>();
    preview->speed = 0;
    preview->turnDegrees = 0;
    GameObject* sun = world.CreateObject("Directional light");
    sun->AddComponent<eng::Light>();
    BuildSnakeToy(world, Vector3::zero(), eng::Quaternion::identity());
}

}  // namespace

GameObject* BuildSnakeToy(eng::World& world, const Vector3& position, const eng::Quaternion& rotation) {
    // Registers the prefab only if it is not there yet, so further toys reuse it. This has to
    // happen before the snake's body is loaded below.
    if (!eng::Resources::Load<eng::Prefab>(kBodyPrefab)) RegisterBodyPrefab();
    GameObject* toy = world.CreateObject("Snake toy");
    toy->transform().SetPosition(position);
    toy->transform().SetRotation(rotation);

    GameObject* board = world.CreateObject("Board");
    board->transform().SetParent(&toy->transform(), false);
    // The pieces lie at z = 0 and the scene's camera looks from negative z, so the board sits
    // behind them. The gap of 0.1 exceeds the berry radius of 0.09 and the head's 0.098, so
    // neither cuts into the board.
    board->transform().SetLocalPosition(Vector3(0, 0, 0.1f));
    board->transform().SetLocalScale(Vector3(kBoardSide, kBoardSide, 1));
    board->AddComponent<eng::MeshFilter>()->SetSharedMesh(MakeQuad(Color::white()));
    board->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(
        Flat("Snake board", Color(0.1f, 0.16f, 0.12f, 1)));

    GameObject* snakeObject = world.CreateObject("Snake");
    snakeObject->SetLayer(kSnakeLayer);
    snakeObject->transform().SetParent(&toy->transform(), false);
    auto* snake = snakeObject->AddComponent<game::SnakeOldSkool>();
    snake->head = Ball(world, "Snake head", Color(0.95f, 0.8f, 0.2f, 1), kPieceRadius * 1.4f);
    snake->tail = Ball(world, "Snake tail", Color(0.3f, 0.6f, 0.2f, 1), kPieceRadius * 0.8f);
    snake->body = eng::Resources::Load<eng::Prefab>(kBodyPrefab);
    // A bit mask, not a layer number: layer 3, for example, would give 8. Berries match it because
    // Ball puts them on this layer, so the two must change together.
    snake->pFoodLayers = 1 << kSnakeLayer;

    for (int i = 0; i < kSnakeBerries; ++i) {
        GameObject* berry = Ball(world, "Berry", Color(0.85f, 0.15f, 0.3f, 1), 0.09f);
        berry->transform().SetParent(&toy->transform(), false);
        berry->transform().SetLocalPosition(BerrySpot(i));
        auto* collider = berry->AddComponent<eng::SphereCollider>();
        collider->SetRadius(1.0f);     // scaled with the ball
        collider->SetIsTrigger(true);  // flying through the board never bumps into them
    }
    return toy;
}

void RegisterSnakeScene() {
    // The body prefab is not registered here; the first BuildSnakeToy call does that when the
    // scene is built.
    eng::World::RegisterScene(kSnakeScene, BuildSnakeScene);
}

}  // namespace content
