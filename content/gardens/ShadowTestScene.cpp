// The shadow test scene: a garden, a still butterfly and the screen point below it along the sun.
#include "content/gardens/ShadowTestScene.h"

#include <nlohmann/json.hpp>

#include <string>

#include "content/gardens/GardenNames.h"
#include "content/gardens/Gardens.h"
#include "content/models/ButterflyModel.h"
#include "engine/app/StateSnapshot.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/anim/Animation.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/terrain/Terrain.h"

namespace content {
namespace {

// Open meadow east of the great tree, and the butterfly's height above it.
constexpr eng::Vector3 kSpot{95, 0, -150};
constexpr float kHeight = 6.0f;

// Keeps the butterfly's shadow point on screen up to date (where the sunlight through the body's
// centre meets the ground).
class ShadowProbe : public eng::Component {
  public:
    eng::Vector2 screen;  // interface coordinates: pixels, origin top-left
    bool visible = false;

    void LateUpdate() override {
        visible = false;
        eng::Terrain* terrain = eng::Terrain::activeTerrain();
        eng::Camera* camera = eng::Camera::main();
        eng::Light* sun = nullptr;
        for (eng::Light* light : eng::World::Get().FindObjectsOfType<eng::Light>())
            if (light->type == eng::LightType::Directional) sun = light;
        if (!terrain || !camera || !sun) return;
        const eng::Vector3 along = sun->transform().forward();
        if (along.y > -0.05f) return;
        eng::Vector3 p = transform().position();
        // Walk down the ray in small steps until it reaches the ground.
        for (int i = 0; i < 400 && p.y > terrain->SampleHeight(p); ++i)
            p += along * 0.05f;
        const eng::Vector3 s = camera->WorldToScreenPoint(p);
        if (s.z <= 0) return;
        screen = eng::Vector2(s.x, static_cast<float>(eng::Screen::height) - s.y);
        visible = true;
    }
};

}  // namespace

void BuildShadowTest(eng::World& world, Garden garden) {
    switch (garden) {
        case Garden::OldSycamore:
            BuildOldSycamore(world);
            break;
        case Garden::GoldenPond:
            BuildGoldenPond(world);
            break;
        case Garden::JardinDeNuit:
            BuildJardinDeNuit(world);
            break;
    }
    eng::Terrain* terrain = eng::Terrain::activeTerrain();
    eng::Vector3 spot = kSpot;
    spot.y = terrain ? terrain->SampleHeight(spot) : 0;

    ButterflyOptions options;
    options.physics = false;
    eng::GameObject* butterfly = BuildButterfly(world, options);
    butterfly->SetName("ShadowButterfly");
    butterfly->transform().SetPosition(spot + eng::Vector3(0, kHeight, 0));
    butterfly->transform().SetRotation(eng::Quaternion::Euler(0, 20, 0));
    butterfly->AddComponent<ShadowProbe>();
    // Wings spread as in a glide, so the shadow has the butterfly's shape.
    if (auto* wings = butterfly->GetComponent<eng::Animation>()) wings->Play("glidedown");

    // The camera looks across the sunlight at the point between the butterfly and its shadow, so
    // both are in view whatever the sun's height.
    eng::Vector3 along(0, -1, 0);
    for (eng::Light* light : world.FindObjectsOfType<eng::Light>())
        if (light->type == eng::LightType::Directional) along = light->transform().forward();
    const float drop = along.y < -0.05f ? kHeight / -along.y : kHeight;
    const eng::Vector3 shadow = spot + eng::Vector3(along.x, 0, along.z) * drop;
    const eng::Vector3 middle = (butterfly->transform().position() + shadow) * 0.5f;
    eng::Vector3 flat(along.x, 0, along.z);
    flat = flat.sqrMagnitude() > 1e-6f ? flat.normalized() : eng::Vector3(0, 0, 1);
    if (eng::Camera* camera = eng::Camera::main()) {
        const float back = 8 + 0.6f * (shadow - spot).magnitude();
        const eng::Vector3 side(-flat.z, 0, flat.x);
        camera->transform().SetPosition(middle - side * back + eng::Vector3(0, 0.6f * back, 0));
        camera->transform().LookAt(middle);
    }
}

void RegisterShadowTestScene() {
    for (Garden garden : kGardens)
        eng::World::RegisterScene(std::string(kShadowTestScene) + " " + std::string(GardenName(garden)),
                                  [garden](eng::World& world) { BuildShadowTest(world, garden); });
    static const bool added = [] {
        eng::StateSnapshot::AddProvider([](nlohmann::json& snapshot) {
            const auto* probe = eng::World::Get().FindObjectOfType<ShadowProbe>();
            if (!probe) return;
            snapshot["shadowProbe"] = probe->visible ? nlohmann::json{{"x", probe->screen.x}, {"y", probe->screen.y}}
                                                     : nlohmann::json();
        });
        return true;
    }();
    (void)added;
}

}  // namespace content
