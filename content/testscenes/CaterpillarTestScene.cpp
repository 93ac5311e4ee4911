// The caterpillar test scene: ground, a flower whose picture has clear holes, light, camera and the
// stand-alone caterpillar.
#include "content/testscenes/CaterpillarTestScene.h"

#include <cmath>
#include <memory>

#include "content/gardens/PreviewCamera.h"
#include "content/players/LifeCycleTemplates.h"
#include "content/testscenes/TestShapes.h"
#include "content/textures/WingTextures.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture2D.h"
#include "game/player/CatepillarNoGoodyScript.h"

namespace content {
namespace {

using eng::Color;
using eng::GameObject;
using eng::Vector3;

// Scales the flower quad along its own x and y; after the quarter turn that lays it down, those
// are the world's x and z.
constexpr float kFlowerSize = 16;

// A round yellow flower with eight clear holes between its middle and its rim.
std::shared_ptr<eng::Texture2D> FlowerPicture() {
    // Even, so the centre c = 31.5 falls between pixels 31 and 32, and no pixel sits exactly on
    // the middle, where the angle would have no meaning.
    constexpr int kSize = 64;
    auto picture = std::make_shared<eng::Texture2D>(kSize, kSize, true);
    const float c = (kSize - 1) * 0.5f;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Maps the pixel grid to -1..1 on both axes: pixel 0 gives -1 and pixel 63 gives 1.
            // The picture's corners therefore lie at r of about 1.41, outside the flower.
            const float dx = (static_cast<float>(x) - c) / c, dy = (static_cast<float>(y) - c) / c;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float a = std::atan2(dy, dx);
            // cos(8a) peaks every 45 degrees, which makes the eight holes; above 0.8 it leaves
            // each about 9 degrees wide. Pixel (50, 31) has r of about 0.59 and an angle near -1.6
            // degrees, so the cosine is about 0.98 and it is clear.
            const bool hole = r > 0.45f && r < 0.7f && std::cos(8 * a) > 0.8f;
            Color colour = r < 0.25f ? Color(0.85f, 0.45f, 0.1f, 1) : Color(0.98f, 0.85f, 0.25f, 1);
            if (r > 1 || hole) colour = Color(0, 0, 0, 0);
            picture->SetPixel(x, y, colour);
        }
    picture->Apply();
    return picture;
}

}  // namespace

GameObject* BuildCaterpillarTestScene(eng::World& world) {
    // Has to come before the prefab is loaded below, because the loaded pointer is dereferenced
    // straight away.
    RegisterLifeCycleTemplates();
    eng::RenderSettings::ambientLight = Color(0.55f, 0.6f, 0.55f, 1);
    GameObject* cameraObject = world.CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform().SetPosition(Vector3(0, 3, -8));
    auto* camera = cameraObject->AddComponent<eng::Camera>();
    camera->backgroundColor = Color(0.62f, 0.8f, 0.95f, 1);
    camera->nearClipPlane = 0.1f;
    // The keys steer the caterpillar here and its script moves the camera: the preview camera
    // stands still.
    auto* preview = cameraObject->AddComponent<PreviewCamera>();
    preview->speed = 0;
    preview->turnDegrees = 0;
    GameObject* sun = world.CreateObject("Directional light");
    sun->transform().SetRotation(eng::Quaternion::Euler(50, -30, 0));
    sun->AddComponent<eng::Light>();

    GameObject* ground = world.CreateObject("Ground");
    // The collider is one unit high, so a centre at -0.5 puts its top face at y = 0, the level the
    // other heights here are measured from.
    ground->transform().SetPosition(Vector3(0, -0.5f, 0));
    ground->transform().SetLocalScale(Vector3(80, 1, 80));
    ground->AddComponent<eng::MeshFilter>()->SetSharedMesh(MakeGround(1, 1, Color(0.45f, 0.7f, 0.3f, 1), 0));
    ground->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(
        std::make_shared<eng::Material>(eng::ShaderKind::Lit, "Ground"));
    ground->AddComponent<eng::BoxCollider>()->SetSize(Vector3(1, 1, 1));

    GameObject* flower = world.CreateObject("Flower");
    flower->SetTag("flower");
    // Turned 90 degrees about x to lie flat, and raised 0.02 so that it doesn't coincide with the
    // ground's top.
    flower->transform().SetPositionAndRotation(Vector3(0, 0.02f, 8), eng::Quaternion::Euler(90, 0, 0));
    flower->transform().SetLocalScale(Vector3(kFlowerSize, kFlowerSize, 1));
    const auto quad = MakeQuad(Color::white());
    flower->AddComponent<eng::MeshFilter>()->SetSharedMesh(quad);
    auto material = std::make_shared<eng::Material>(eng::ShaderKind::Lit, "Flower");
    material->SetMainTexture(FlowerPicture());
    // The picture's pixels have alpha 0 or 1, so one half separates petals from holes.
    material->SetFloat("_Cutoff", 0.5f);
    flower->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(material);
    // Shares the drawn quad, so it spans the holes and corners too: those exist only in the
    // picture's alpha, not in the collider.
    flower->AddComponent<eng::MeshCollider>()->SetMesh(*quad);

    GameObject* caterpillar = world.Instantiate(*eng::Resources::Load<eng::Prefab>(kTestCaterpillarPrefab),
                                                Vector3(0, 0.7f, 0), eng::Quaternion::identity());
    // A prefab without this script is still placed and returned, just without a cover picture.
    if (auto* script = caterpillar->GetComponent<game::CatepillarNoGoodyScript>())
        script->pCoverTex = MakeDefaultWingTexture();
    return caterpillar;
}

void RegisterCaterpillarTestScene() {
    // The lambda drops the returned caterpillar, which only direct callers of the builder receive.
    eng::World::RegisterScene(kCaterpillarTestScene, [](eng::World& world) { BuildCaterpillarTestScene(world); });
}

}  // namespace content
