// The "render test" scene. Late-morning light: warm white sun, clear blue sky, light haze that melts
// into the sky colour, a coral flower head on a stem, a translucent pink petal and a glowing seed.
#include "content/testscenes/RenderTestScene.h"

#include <cmath>

#include "content/testscenes/TestShapes.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"

namespace content {
namespace {

using eng::Color;
using eng::GameObject;
using eng::Material;
using eng::Quaternion;
using eng::ShaderKind;
using eng::Vector3;

// Serves as both the fog colour and the camera background, so distant shapes fade into the sky
// without a visible edge. Changing only one of the two uses would bring that edge back.
const Color kSky{0.56f, 0.76f, 0.95f, 1.0f};
// Shared by the point light and the seed mesh, so the light seems to come from the seed.
const Vector3 kGlowPosition{8.0f, 2.5f, -8.0f};

// The function-local static is constructed on the first call, so a builder can be set even during
// another file's static initialisation. Returning a reference lets the setter and the scene work
// on the same object.
std::function<void(eng::World&)>& InterfaceBuilder() {
    static std::function<void(eng::World&)> builder;
    return builder;
}

// Mesh and material are shared pointers, so callers can pass one pair to many objects, as AddField
// does. Rotation is not a parameter; a caller that needs one sets it on the returned object.
GameObject* AddShape(eng::World& world, const char* name, std::shared_ptr<eng::Mesh> mesh,
                     std::shared_ptr<Material> material, const Vector3& position, const Vector3& scale) {
    GameObject* object = world.CreateObject(name);
    object->transform().SetPosition(position);
    object->transform().SetLocalScale(scale);
    object->AddComponent<eng::MeshFilter>()->SetSharedMesh(std::move(mesh));
    object->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(std::move(material));
    return object;
}

void SetUpLook() {
    // Render settings are static and outlive a single scene, so the reset comes first; running it
    // later would wipe the values set below.
    eng::RenderSettings::Reset();
    eng::RenderSettings::fog = true;
    eng::RenderSettings::fogMode = eng::FogMode::ExponentialSquared;
    eng::RenderSettings::fogColor = kSky;
    // By the usual exponential-squared formula, exp(-(density * distance)^2), a shape 100 units
    // away keeps about 70% of its own colour and one 400 units away under 1%.
    eng::RenderSettings::fogDensity = 0.006f;
    eng::RenderSettings::ambientLight = Color(0.42f, 0.45f, 0.52f, 1.0f);
}

void AddCameraAndLights(eng::World& world) {
    GameObject* cameraObject = world.CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform().SetPosition(Vector3(-6.0f, 14.0f, -34.0f));
    // Must follow SetPosition, because the viewing direction is worked out from where the camera
    // stands.
    cameraObject->transform().LookAt(Vector3(0.0f, 7.0f, 0.0f));
    auto* camera = cameraObject->AddComponent<eng::Camera>();
    camera->backgroundColor = kSky;
    camera->fieldOfView = 50.0f;
    camera->farClipPlane = 2000.0f;

    GameObject* sunObject = world.CreateObject("Sun");
    sunObject->transform().SetRotation(Quaternion::Euler(50.0f, -30.0f, 0.0f));
    auto* sun = sunObject->AddComponent<eng::Light>();
    sun->type = eng::LightType::Directional;
    sun->color = Color(1.0f, 0.96f, 0.88f, 1.0f);
    sun->intensity = 0.85f;

    GameObject* glowObject = world.CreateObject("Glow");
    glowObject->transform().SetPosition(kGlowPosition);
    auto* glow = glowObject->AddComponent<eng::Light>();
    glow->type = eng::LightType::Point;
    glow->color = Color(1.0f, 0.62f, 0.25f, 1.0f);
    glow->intensity = 1.0f;
    // The flower head's centre is about 13 units from the light, so a range of 16 still reaches
    // it.
    glow->range = 16.0f;
}

void AddFlower(eng::World& world) {
    auto head = std::make_shared<Material>(ShaderKind::Lit, "Flower head");
    AddShape(world, "Flower head", MakeLowPolySphere(1, Color(0.98f, 0.45f, 0.32f, 1.0f), 0.12f), head,
             kRenderTestSpherePosition, Vector3(4.0f, 4.0f, 4.0f));
    auto stem = std::make_shared<Material>(ShaderKind::Lit, "Stem");
    // The stem's y scale follows the landmark's height, here 9 - 3 = 6, so moving the head up or
    // down also resizes the stem.
    AddShape(world, "Stem", MakeStem(0.6f, 1.0f, 7, Color(0.36f, 0.62f, 0.24f, 1.0f)), stem, Vector3(0, 0, 0),
             Vector3(1.0f, kRenderTestSpherePosition.y - 3.0f, 1.0f));

    // A translucent petal leaning in front of the stem's lower half.
    auto petal = std::make_shared<Material>(ShaderKind::Transparent, "Petal");
    petal->SetColor(Color(1.0f, 0.55f, 0.9f, 0.7f));
    GameObject* petalObject = AddShape(world, "Petal", MakeQuad(Color::white()), petal,
                                       Vector3(-2.0f, 3.2f, -7.0f), Vector3(5.0f, 6.0f, 1.0f));
    petalObject->transform().SetRotation(Quaternion::Euler(0.0f, 20.0f, -12.0f));

    // A small additive glow where the point light sits.
    auto seed = std::make_shared<Material>(ShaderKind::Additive, "Glow seed");
    seed->SetColor("_TintColor", Color(0.75f, 0.4f, 0.12f, 0.7f));
    AddShape(world, "Glow seed", MakeLowPolySphere(1, Color::white(), 0.0f), seed, kGlowPosition,
             Vector3(0.7f, 0.7f, 0.7f));
}

// Smaller flowers in the garden's yellow, white and lilac around the landmark.
void AddMeadow(eng::World& world) {
    const struct {
        Vector3 position;
        float height, headSize;
        Color color;
    } flowers[] = {
        {{-22, 0, 18}, 7, 2.4f, {0.98f, 0.86f, 0.30f, 1}},  {{-12, 0, 34}, 9, 2.8f, {0.96f, 0.95f, 0.90f, 1}},
        {{16, 0, 22}, 6, 2.2f, {0.78f, 0.64f, 0.95f, 1}},   {{28, 0, 45}, 10, 3.0f, {0.98f, 0.86f, 0.30f, 1}},
        {{-35, 0, 55}, 11, 3.2f, {0.78f, 0.64f, 0.95f, 1}}, {{12, 0, -4}, 4, 1.6f, {0.96f, 0.95f, 0.90f, 1}},
    };
    // One stem mesh serves all the flowers: only its y scale varies, so a taller stem does not get
    // thicker.
    auto stemMesh = MakeStem(0.4f, 1.0f, 6, Color(0.36f, 0.62f, 0.24f, 1.0f));
    auto stemMaterial = std::make_shared<Material>(ShaderKind::Lit, "Meadow stem");
    auto headMaterial = std::make_shared<Material>(ShaderKind::Lit, "Meadow head");
    for (const auto& f : flowers) {
        AddShape(world, "Meadow stem", stemMesh, stemMaterial, f.position, Vector3(1, f.height, 1));
        // The colour is built into the mesh, so each head needs its own mesh while the material
        // stays shared. The centre sits 0.6 head sizes above the stem's top and the vertical scale
        // is 0.7, so the head overlaps the stem instead of floating. For the first flower the
        // centre is at 7 + 2.4 * 0.6 = 8.44.
        AddShape(world, "Meadow head", MakeLowPolySphere(1, f.color, 0.1f), headMaterial,
                 f.position + Vector3(0, f.height + f.headSize * 0.6f, 0),
                 Vector3(f.headSize, f.headSize * 0.7f, f.headSize));
    }
}

void AddField(eng::World& world, int count) {
    // Zero is the default count. Leaving here also keeps side from being 0, which would break the
    // modulo and the divisions below.
    if (count <= 0) return;
    // Every instance shares one mesh and one material, so the renderer batches them into one call.
    auto mesh = MakeLowPolySphere(1, Color(0.98f, 0.92f, 0.55f, 1.0f), 0.15f);
    auto material = std::make_shared<Material>(ShaderKind::Lit, "Field flower");
    // The smallest square grid that holds count shapes: 2,000 gives 45, and the last 25 of its
    // 2,025 cells stay empty.
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    for (int i = 0; i < count; ++i) {
        const float x = -120.0f + 240.0f * (i % side) / side;
        // The integer division i / side is intended, as it yields the row. With 2,000 shapes, the
        // last index 1999 falls in row 44, column 19, at about x = -18.7, z = 234.9.
        const float z = 10.0f + 230.0f * static_cast<float>(i / side) / side;
        AddShape(world, "Field flower", mesh, material, Vector3(x, 1.5f, z), Vector3(1.2f, 1.2f, 1.2f));
    }
}

}  // namespace

// The look is set before any object exists, and the interface builder runs last so it can find the
// finished 3D objects in the world.
void BuildRenderTestScene(eng::World& world, int extraInstances) {
    SetUpLook();
    AddCameraAndLights(world);
    auto ground = std::make_shared<Material>(ShaderKind::Lit, "Ground");
    AddShape(world, "Ground", MakeGround(800.0f, 40, Color(0.38f, 0.64f, 0.30f, 1.0f), 0.1f), ground,
             Vector3(0, 0, 0), Vector3(1, 1, 1));
    AddFlower(world);
    AddMeadow(world);
    AddField(world, extraInstances);
    // Calling an empty std::function throws, hence the check.
    if (InterfaceBuilder()) InterfaceBuilder()(world);
}

// Replaces any earlier builder and affects only scenes built afterwards. The function is kept
// until it is replaced or the program ends, so whatever it captures by reference must live that
// long.
void SetRenderTestInterfaceBuilder(std::function<void(eng::World&)> builder) {
    InterfaceBuilder() = std::move(builder);
}

void RegisterRenderTestScene() {
    // The lambda drops the second parameter, so the scene opened by name uses the default of 0 and
    // gets no field.
    eng::World::RegisterScene(kRenderTestScene, [](eng::World& world) { BuildRenderTestScene(world); });
}

}  // namespace content
