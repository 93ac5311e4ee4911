// The "model viewer" scene: the butterfly in each of the five wing shapes with its wings opened for
// painting, and behind them the caterpillar, the pupa, the leaf, the pickup, the spider and the
// frog, in soft daylight.
#include "content/gardens/Gardens.h"
#include "content/models/ButterflyModel.h"
#include "content/models/CreatureModels.h"
#include "content/models/FrogModel.h"
#include "content/models/ItemModels.h"
#include "content/models/MeshBuilder.h"
#include "content/models/ModelKit.h"
#include "content/models/SpiderModel.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationState.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"

namespace content {
namespace {

using eng::Color;
using eng::Quaternion;
using eng::Vector3;

const Color kBackdrop{0.80f, 0.89f, 0.96f, 1};

void Place(eng::GameObject* object, const Vector3& at, float yaw = 0, float scale = 1) {
    object->transform().SetPosition(at);
    object->transform().SetRotation(Quaternion::Euler(0, yaw, 0));
    object->transform().SetLocalScale(Vector3(scale, scale, scale));
}

}  // namespace

void BuildModelViewer(eng::World& world) {
    eng::RenderSettings::Reset();
    eng::RenderSettings::ambientLight = Color(0.50f, 0.52f, 0.56f, 1);

    eng::GameObject* sun = world.CreateObject("Directional light");
    sun->transform().SetRotation(Quaternion::Euler(55, -25, 0));
    auto* light = sun->AddComponent<eng::Light>();
    light->color = Color(1.0f, 0.97f, 0.9f, 1);
    light->intensity = 0.85f;

    eng::GameObject* cameraObject = world.CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform().SetPosition(Vector3(26, 38, -12));
    cameraObject->transform().LookAt(Vector3(26, 0, 10));
    auto* camera = cameraObject->AddComponent<eng::Camera>();
    camera->backgroundColor = kBackdrop;
    camera->fieldOfView = 58;

    MeshBuilder floor;
    floor.Quad(Vector3(26, -0.5f, 20), Vector3(60, 0, 0), Vector3(0, 0, 40),
               {Color(0.62f, 0.72f, 0.55f, 1), 0.03f, 3});
    AddPart(world, nullptr, "Floor", Vector3::zero(), Quaternion::identity(), floor.Build("Viewer floor"),
            MakeMaterial(eng::ShaderKind::Lit, "Viewer floor"));

    for (int shape = 1; shape <= 5; ++shape) {
        eng::GameObject* butterfly = BuildButterfly(world, {shape, false, nullptr});
        butterfly->SetName("Butterfly wing " + std::to_string(shape));
        Place(butterfly, Vector3(static_cast<float>(shape - 1) * 12.0f + 2.0f, 1.5f, 2), 0);
        // Open the wings flat, as in the painting view, at once.
        auto* animation = butterfly->GetComponent<eng::Animation>();
        animation->Play("paint");
        animation->GetState("paint")->SetSpeed(8);
    }

    // The caterpillar's segments wear the head's material, as the game gives it to them.
    eng::GameObject* head = BuildCaterpillarHead(world, false);
    Place(head, Vector3(4, 0, 22), -90);
    const auto skin = head->GetComponent<eng::MeshRenderer>()->sharedMaterial();
    for (int i = 1; i <= 6; ++i) {
        eng::GameObject* segment = BuildCaterpillarSegment(world);
        segment->GetComponent<eng::MeshRenderer>()->SetSharedMaterial(skin);
        Place(segment, Vector3(4 + 1.5f * static_cast<float>(i), 0, 22), -90);
    }
    Place(BuildPupa(world, false), Vector3(17, 0, 24));
    Place(BuildLeaf(world), Vector3(26, 1, 24), 30, 0.5f);
    Place(BuildPickup(world), Vector3(34, 0, 22));
    Place(BuildSpider(world), Vector3(44, 0, 22), 200, 10);
    Place(BuildFrog(world), Vector3(56, 0, 30), 210, 0.35f);
}

}  // namespace content
