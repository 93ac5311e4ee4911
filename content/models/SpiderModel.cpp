// Spider: a velvet body and eight jointed legs swung by the "Walk" clip in two alternating sets.
#include "content/models/SpiderModel.h"

#include <string>

#include "content/models/MeshBuilder.h"
#include "content/models/ModelKit.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace content {
namespace {

using eng::Color;
using eng::Quaternion;
using eng::Vector3;

// Builds the spider as a root with the physics, a model child with the body mesh and eight legs,
// and four empty probe children. All legs share one mesh and one material and differ only in hinge
// position and yaw. Each leg's yaw is used twice, as its rest pose and as the middle of its swing
// in the walk clip, and the same name goes to the part and to its track, so the two must change
// together.
const Color kSpiderDark{0.18f, 0.13f, 0.12f, 1};

// The foot ends 0.12 below the hinge, which sits 0.14 above the root, so an unrolled leg stops
// 0.02 above the root's origin.
std::shared_ptr<eng::Mesh> LegMesh() {
    MeshBuilder b;
    // Out along +x, up to the knee, down to the foot.
    b.Tube({Vector3(0, 0, 0), Vector3(0.22f, 0.16f, 0), Vector3(0.45f, -0.12f, 0)}, {0.028f, 0.024f, 0.012f},
           {kSpiderDark, 0.05f, 81}, 5);
    return b.Build("Spider/leg");
}

}  // namespace

eng::GameObject* BuildSpider(eng::World& world) {
    eng::GameObject* root = AddPart(world, nullptr, "Spider", Vector3::zero());
    root->SetTag("Spider");
    auto* rb = root->AddComponent<eng::Rigidbody>();
    rb->SetMass(2);
    rb->SetDrag(2);
    rb->SetAngularDrag(4);
    rb->SetUseGravity(false);
    auto* collider = root->AddComponent<eng::SphereCollider>();
    // The sphere spans y from -0.05 to 0.35, reaching just under the feet; the legs have no
    // colliders.
    collider->SetCenter(Vector3(0, 0.15f, 0));
    collider->SetRadius(0.2f);

    MeshBuilder body;
    body.Ellipsoid(Vector3(0, 0.16f, -0.17f), Vector3(0.17f, 0.14f, 0.2f), Quaternion::Euler(-10, 0, 0),
                   {Color(0.28f, 0.18f, 0.16f, 1), 0.08f, 82});
    body.Ellipsoid(Vector3(0, 0.14f, 0.08f), Vector3(0.1f, 0.08f, 0.1f), Quaternion::identity(),
                   {kSpiderDark, 0.05f, 83});
    for (float side : {-1.0f, 1.0f})
        body.Ellipsoid(Vector3(side * 0.04f, 0.17f, 0.17f), Vector3(0.025f, 0.025f, 0.025f),
                       Quaternion::identity(), {Color(0.9f, 0.3f, 0.25f, 1), 0.0f, 84}, 3, 5);
    auto skin = MakeMaterial(eng::ShaderKind::Lit, "Spider");
    eng::GameObject* model = AddPart(world, &root->transform(), "SpiderModel", Vector3::zero(),
                                     Quaternion::identity(), body.Build("Spider/body", false), skin);

    const auto leg = LegMesh();
    ClipMaker walk("Walk", 1.0f, eng::WrapMode::Loop);
    for (int i = 0; i < 8; ++i) {
        const float side = i < 4 ? -1.0f : 1.0f;
        const int pair = i % 4;
        // Right legs get -45, -15, 15 and 45 degrees, left legs 225, 195, 165 and 135, their
        // mirror images.
        const float yaw = (side < 0 ? 180.0f : 0.0f) + side * (-45.0f + 30.0f * static_cast<float>(pair));
        const std::string name = "Leg" + std::to_string(i);
        AddPart(world, &model->transform(), name, Vector3(side * 0.06f, 0.14f, 0.08f - 0.04f * pair),
                Quaternion::Euler(0, yaw, 0), leg, skin);
        // Alternating sets: legs 0, 2, 5, 7 swing while 1, 3, 4, 6 step back.
        const float phase = ((pair + (side < 0 ? 0 : 1)) % 2 == 0) ? 1.0f : -1.0f;
        // The last key repeats the first so the loop closes without a jump: leg 0 turns 237, 213,
        // 237.
        walk.Rotate(name, {{0.0f, {0, yaw + 12 * phase, 8}},
                           {0.5f, {0, yaw - 12 * phase, -4}},
                           {1.0f, {0, yaw + 12 * phase, 8}}});
    }
    auto* animation = model->AddComponent<eng::Animation>();
    animation->AddClip(walk.Make());
    animation->SetClip(walk.Make());

    // Probes: each casts along its own forward.
    AddPart(world, &root->transform(), "CheckFront", Vector3(0, 0.12f, 0.25f));
    // At 0.3 it lies beyond the collider's 0.2 radius, so ground is probed ahead of the body.
    AddPart(world, &root->transform(), "CheckFrontBelow", Vector3(0, 0.12f, 0.3f),
            Quaternion::Euler(90, 0, 0));
    AddPart(world, &root->transform(), "CheckBelow", Vector3(0, 0.12f, 0), Quaternion::Euler(90, 0, 0));
    AddPart(world, &root->transform(), "CheckBackBelow", Vector3(0, 0.12f, -0.3f),
            Quaternion::Euler(90, 0, 0));
    return root;
}

}  // namespace content
