// Caterpillar and pupa: plump ellipsoids; the caterpillar's face and feet are separate shapes in
// the same mesh, coloured by their vertices.
#include "content/models/CreatureModels.h"

#include "content/models/MeshBuilder.h"
#include "content/models/ModelKit.h"
#include "content/textures/WingTextures.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace content {
namespace {

using eng::Color;
using eng::Quaternion;
using eng::Vector3;

// Builds the creatures of the early life stages, each as a single root object with one mesh and
// one material. Every builder gathers its shapes in a local MeshBuilder, hands the finished mesh
// to AddPart without a parent and returns the new object. The head and the pupa pass through
// AddBody when physics is asked for, which gives them a gravity-free rigid body and a sphere
// collider; the body segment has no such option.
void AddBody(eng::GameObject& object, float mass, float radius) {
    auto* rb = object.AddComponent<eng::Rigidbody>();
    rb->SetMass(mass);
    rb->SetDrag(0.8f);
    rb->SetAngularDrag(0.05f);
    rb->SetUseGravity(false);
    object.AddComponent<eng::SphereCollider>()->SetRadius(radius);
}

}  // namespace

eng::GameObject* BuildCaterpillarHead(eng::World& world, bool physics,
                                      std::shared_ptr<eng::Texture2D> picture) {
    MeshBuilder b;
    // Warmer and darker than the body rings, so the head reads apart from them in any picture.
    b.Ellipsoid(Vector3(0, 0.9f, 0.2f), Vector3(1.0f, 0.95f, 1.05f), Quaternion::identity(),
                {Color(1.0f, 0.62f, 0.42f, 1), 0.05f, 21}, 8, 12);
    const Tint dark{Color(0.12f, 0.10f, 0.10f, 1), 0.02f, 22};
    // Each pass adds one eye and one feeler, mirrored in x. The ball at y = 2.45 covers the end of
    // the feeler's tube at y = 2.4.
    for (float side : {-1.0f, 1.0f}) {
        b.Ellipsoid(Vector3(side * 0.42f, 1.25f, 1.05f), Vector3(0.2f, 0.22f, 0.12f), Quaternion::identity(),
                    dark, 4, 6);
        b.Tube({Vector3(side * 0.3f, 1.7f, 0.6f), Vector3(side * 0.5f, 2.4f, 0.9f)}, {0.06f, 0.04f}, dark, 4);
        b.Ellipsoid(Vector3(side * 0.5f, 2.45f, 0.9f), Vector3(0.12f, 0.12f, 0.12f), Quaternion::identity(),
                    dark, 3, 5);
    }
    // Tube reuses the last radius for the remaining points, so the single 0.05 serves all three.
    b.Tube({Vector3(-0.3f, 0.55f, 1.15f), Vector3(0, 0.45f, 1.22f), Vector3(0.3f, 0.55f, 1.15f)}, {0.05f},
           dark, 4);  // smile
    // The pointer is a by-value parameter, so the fallback replaces only this function's copy and
    // the caller's stays null.
    if (!picture) picture = MakeDefaultWingTexture();
    eng::GameObject* head =
        AddPart(world, nullptr, "Caterpillar", Vector3::zero(), Quaternion::identity(),
                b.Build("Caterpillar/head"), MakeMaterial(eng::ShaderKind::Lit, "Caterpillar", picture));
    auto* sound = head->AddComponent<eng::AudioSource>();
    sound->SetClip(eng::Resources::Load<eng::AudioClip>("Sounds/Chew1"));
    // The chewing sound must be started by other code; creating the head does not play it.
    sound->SetPlayOnAwake(false);
    sound->SetSpatialBlend(1.0f);
    if (physics) AddBody(*head, 5, 1.0f);
    return head;
}

eng::GameObject* BuildCaterpillarSegment(eng::World& world) {
    MeshBuilder b;
    // The ring is 1.9 wide but only 1.5 long in z. Its centre height equals its vertical radius,
    // so the underside sits at y = 0, and the feet reach just below that, to y = -0.02.
    b.Ellipsoid(Vector3(0, 0.85f, 0), Vector3(0.95f, 0.85f, 0.75f), Quaternion::identity(),
                {Color::white(), 0.05f, 23}, 7, 12);
    const Tint foot{Color(0.25f, 0.45f, 0.18f, 1), 0.03f, 24};
    for (float side : {-1.0f, 1.0f})
        b.Ellipsoid(Vector3(side * 0.6f, 0.12f, 0), Vector3(0.18f, 0.14f, 0.2f), Quaternion::identity(), foot,
                    3, 6);
    return AddPart(world, nullptr, "CaterpillarSegment", Vector3::zero(), Quaternion::identity(),
                   b.Build("Caterpillar/segment"), MakeMaterial(eng::ShaderKind::Lit, "Caterpillar"));
}

eng::GameObject* BuildPupa(eng::World& world, bool physics) {
    MeshBuilder b;
    // A cocoon hanging upright: a tube whose radius swells and narrows, ridged along its length.
    std::vector<Vector3> path;
    std::vector<float> radii;
    for (int i = 0; i <= 12; ++i) {
        const float t = static_cast<float>(i) / 12.0f;
        // The centre line climbs from y = 0.2 to 4.8 and bows toward +z by at most 0.15, near the
        // middle, which gives the cocoon a slight curve.
        path.push_back(Vector3(0, 0.2f + 4.6f * t, 0.15f * std::sin(t * 3.0f)));
        radii.push_back(0.12f + 1.3f * std::pow(std::sin(3.14159265f * std::pow(t, 0.8f)), 0.8f) *
                                    (1.0f + 0.06f * std::sin(t * 40.0f)));
    }
    b.Tube(path, radii, {Color(0.62f, 0.86f, 0.48f, 1), 0.06f, 31}, 12);
    // The stalk starts at y = 4.7, below the end of the cocoon's centre line at 4.8, so the two
    // overlap instead of meeting edge to edge.
    b.Tube({Vector3(0, 4.7f, 0.1f), Vector3(0, 5.4f, 0)}, {0.1f, 0.05f},
           {Color(0.45f, 0.36f, 0.22f, 1), 0.02f, 32}, 4);  // silk stalk
    eng::GameObject* pupa = AddPart(world, nullptr, "Pupa", Vector3::zero(), Quaternion::identity(),
                                    b.Build("Pupa", true), MakeMaterial(eng::ShaderKind::Lit, "Pupa"));
    // The pupa is twice as heavy as the caterpillar's head, which has mass 5, and has a larger
    // collider.
    if (physics) AddBody(*pupa, 10, 1.5f);
    return pupa;
}

}  // namespace content
