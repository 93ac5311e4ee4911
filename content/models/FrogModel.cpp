// Frog: a chain of spine bones with the body on the centre of gravity and the head on the neck.
#include "content/models/FrogModel.h"

#include <string>

#include "content/models/MeshBuilder.h"
#include "content/models/ModelKit.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/LineRenderer.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/physics/SphereCollider.h"

namespace content {
namespace {

using eng::Color;
using eng::Quaternion;
using eng::Vector3;
using eng::WrapMode;

// Builds a frog as a chain of named bones with meshes on some of them, and gives it its clips,
// tongue, voice and collider. BuildFrog makes the bones from the root down, hanging the body on
// "COG" and head and throat at the far end. AddClips then addresses those bones by path from the
// root, so names, nesting and rest positions in the two functions must agree. Body, head and
// throat share one material and get their colours from the vertices.
const Color kFrogGreen{0.36f, 0.62f, 0.24f, 1};
const Color kBelly{0.82f, 0.86f, 0.55f, 1};

std::shared_ptr<eng::Mesh> BodyMesh() {
    MeshBuilder b;
    b.Ellipsoid(Vector3(0, 5, -2), Vector3(7, 5, 9), Quaternion::Euler(-15, 0, 0), {kFrogGreen, 0.06f, 71}, 8,
                14);
    b.Ellipsoid(Vector3(0, 3.5f, -1), Vector3(5.5f, 3, 7), Quaternion::Euler(-15, 0, 0), {kBelly, 0.04f, 72},
                6, 10);
    const Tint leg{Color(0.30f, 0.54f, 0.20f, 1), 0.05f, 73};
    // Each limb is written once and mirrored by the sign of x.
    for (float side : {-1.0f, 1.0f}) {
        // Hind legs folded beside the body, front legs standing under the chest.
        b.Tube({Vector3(side * 5, 4, -7), Vector3(side * 9, 2.5f, -3), Vector3(side * 7, 0.8f, -9),
                Vector3(side * 8, 0.4f, -2)},
               {1.8f, 1.4f, 1.0f, 0.8f}, leg, 6);
        b.Ellipsoid(Vector3(side * 8.5f, 0.3f, -1), Vector3(1.8f, 0.4f, 2.4f), Quaternion::identity(), leg, 3,
                    6);
        b.Tube({Vector3(side * 4, 4, 4), Vector3(side * 5, 1.5f, 6), Vector3(side * 5.5f, 0.3f, 7)},
               {1.0f, 0.8f, 0.6f}, leg, 5);
        b.Ellipsoid(Vector3(side * 5.8f, 0.2f, 7.5f), Vector3(1.2f, 0.3f, 1.2f), Quaternion::identity(), leg,
                    3, 6);
    }
    return b.Build("Frog/body");
}

// The head is modelled around the neck bone's origin, which makes that origin the pivot when a
// clip tilts the neck.
std::shared_ptr<eng::Mesh> HeadMesh() {
    MeshBuilder b;
    b.Ellipsoid(Vector3(0, 1, 3), Vector3(6, 3.2f, 5), Quaternion::identity(), {kFrogGreen, 0.05f, 74}, 7,
                12);
    for (float side : {-1.0f, 1.0f}) {
        b.Ellipsoid(Vector3(side * 3.3f, 3.6f, 3.5f), Vector3(1.9f, 1.9f, 1.9f), Quaternion::identity(),
                    {Color(0.9f, 0.78f, 0.25f, 1), 0.02f, 75}, 5, 8);
        b.Ellipsoid(Vector3(side * 3.6f, 3.9f, 4.8f), Vector3(0.8f, 1.1f, 0.7f), Quaternion::identity(),
                    {Color(0.05f, 0.05f, 0.05f, 1), 0.0f, 76}, 4, 6);
    }
    b.Tube({Vector3(-4.5f, 0.2f, 6.2f), Vector3(0, -0.2f, 7.9f), Vector3(4.5f, 0.2f, 6.2f)}, {0.25f},
           {Color(0.2f, 0.32f, 0.12f, 1), 0.0f, 77}, 4);
    return b.Build("Frog/head");
}

// Centred on zero and kept apart from the head mesh, so that scaling it in "frogchat" swells the
// throat about its own middle and leaves the head's size alone.
std::shared_ptr<eng::Mesh> ThroatMesh() {
    MeshBuilder b;
    b.Ellipsoid(Vector3::zero(), Vector3(3.5f, 2, 3), Quaternion::identity(), {kBelly, 0.03f, 78}, 6, 10);
    return b.Build("Frog/throat");
}

void AddClips(eng::Animation& animation) {
    const std::string neck = kFrogNeckPath;
    // Only "COG" moves: it sinks by 1.5 at 0.15 s, peaks at 14 at 0.5 s and is back at 0.9 s. The
    // bones below ride along, while the root and its collider stay where they are.
    animation.AddClip(ClipMaker("frogjump", 1.0f, WrapMode::Once)
                          .Move("GreenFrog_Root/COG", {{0, {0, 0, 0}},
                                                       {0.15f, {0, -1.5f, 0}},
                                                       {0.5f, {0, 14, 0}},
                                                       {0.9f, {0, 0, 0}},
                                                       {1, {0, 0, 0}}})
                          .Rotate("GreenFrog_Root/COG",
                                  {{0, {0, 0, 0}}, {0.3f, {-20, 0, 0}}, {0.7f, {12, 0, 0}}, {1, {0, 0, 0}}})
                          .Make());
    animation.AddClip(
        ClipMaker("frogchat", 1.0f, WrapMode::Once)
            .Scale(neck + "/Throat",
                   {{0, {1, 1, 1}}, {0.3f, {1.5f, 1.7f, 1.4f}}, {0.6f, {1.1f, 1.2f, 1.1f}}, {1, {1, 1, 1}}})
            .Rotate(neck, {{0, {0, 0, 0}}, {0.3f, {-8, 0, 0}}, {1, {0, 0, 0}}})
            .Make());
    // Move keys are local positions, not offsets. The value {0, 1, 2} repeats the place BuildFrog
    // gives the neck; change both together, or the head jumps when the clip starts.
    animation.AddClip(ClipMaker("frogeat", 1.0f, WrapMode::Once)
                          .Rotate(neck, {{0, {0, 0, 0}}, {0.4f, {-14, 0, 0}}, {1, {6, 0, 0}}})
                          .Move(neck, {{0, {0, 1, 2}}, {0.4f, {0, 1.5f, 4}}, {1, {0, 1, 2}}})
                          .Make());
    // No clip runs until other code plays it.
    animation.SetPlayAutomatically(false);
}

}  // namespace

eng::GameObject* BuildFrog(eng::World& world) {
    eng::GameObject* root = AddPart(world, nullptr, "Frog", Vector3::zero());
    auto skin = MakeMaterial(eng::ShaderKind::Lit, "Frog");
    eng::Transform* bone =
        &AddPart(world, &root->transform(), "GreenFrog_Root", Vector3::zero())->transform();
    // From here on, "bone" is the parent of the next part, so the order of these calls is the
    // order of the names in kFrogNeckPath.
    bone =
        &AddPart(world, bone, "COG", Vector3::zero(), Quaternion::identity(), BodyMesh(), skin)->transform();
    const char* spine[] = {"Spine1", "Spine2", "Spine3", "Spine4_UpDown", "chest"};
    // Five equal steps add up to (0, 3, 7), and the neck's own (0, 1, 2) puts it at (0, 4, 9) from
    // "COG".
    for (const char* name : spine)
        bone = &AddPart(world, bone, name, Vector3(0, 0.6f, 1.4f))->transform();
    eng::GameObject* neck =
        AddPart(world, bone, "Neck", Vector3(0, 1, 2), Quaternion::identity(), HeadMesh(), skin);
    AddPart(world, &neck->transform(), "Throat", Vector3(0, -1.2f, 4.5f), Quaternion::identity(),
            ThroatMesh(), skin);

    // Both points start at the same place, so the tongue has no length until something moves one
    // of them.
    auto* tongue = neck->AddComponent<eng::LineRenderer>();
    tongue->SetPositionCount(2);
    tongue->SetPosition(0, Vector3(0, 0, 7));
    tongue->SetPosition(1, Vector3(0, 0, 7));
    tongue->SetWidth(1.2f, 0.8f);
    tongue->SetColors(Color(0.95f, 0.45f, 0.5f, 1), Color(0.9f, 0.35f, 0.45f, 1));
    tongue->SetMaterial(MakeMaterial(eng::ShaderKind::Lit, "Frog tongue"));

    // The animation sits on the root because the clip paths begin with the root's child
    // "GreenFrog_Root".
    AddClips(*root->AddComponent<eng::Animation>());
    auto* voice = root->AddComponent<eng::AudioSource>();
    voice->SetClip(eng::Resources::Load<eng::AudioClip>("Sounds/FrogCroak"));
    voice->SetPlayOnAwake(false);
    voice->SetSpatialBlend(1.0f);
    auto* body = root->AddComponent<eng::SphereCollider>();
    // Raised to the height of the body's centre; with radius 8 the sphere spans y = -3 to 13.
    body->SetCenter(Vector3(0, 5, 0));
    body->SetRadius(8);
    return root;
}

}  // namespace content
