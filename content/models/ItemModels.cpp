// Item models.
#include "content/models/ItemModels.h"

#include <cmath>

#include "content/models/MeshBuilder.h"
#include "content/models/ModelKit.h"
#include "content/models/SelfDestruct.h"
#include "content/textures/TileNoise.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Texture2D.h"

namespace content {
namespace {

using eng::Color;
using eng::Quaternion;
using eng::Vector2;
using eng::Vector3;

// Builds the objects found in a level: leaf, pickup, fireworks, checkpoint and munch hole. Each
// builder fills MeshBuilders or a particle system and returns a root object that carries any
// sound, trigger or timer, while parts that need their own transform become named children. Blob
// supplies the ragged outlines of the munch hole: points at equal angles around a circle, with the
// distance varied by a seeded hash, so the same seed gives the same outline.
std::vector<Vector2> Blob(float radius, float roughness, std::uint32_t seed, int points = 20) {
    std::vector<Vector2> out;
    for (int i = 0; i < points; ++i) {
        const float t = 6.2831853f * static_cast<float>(i) / static_cast<float>(points);
        // With a hash from 0 to 1 the factor runs from 1 - roughness to 1 + roughness: radius 1.3
        // and roughness 0.25 give 0.975 to 1.625.
        const float r =
            radius * (1.0f - roughness + roughness * 2.0f * Hash01(static_cast<std::uint32_t>(i), seed));
        out.push_back(Vector2(std::cos(t) * r, std::sin(t) * r));
    }
    return out;
}

}  // namespace

eng::GameObject* BuildLeaf(eng::World& world) {
    MeshBuilder b;
    // The blade runs from z = -6 to 6, and its cup of 0.12 lifts the tip by 0.12 * 12 = 1.44. The
    // stalk below starts 1.5 further back, so it sticks out behind.
    b.Blade(Vector3(0, 0, -6), Vector3::forward(), Vector3::up(), 12, 6.5f, 0.12f,
            {Color(0.78f, 0.72f, 0.22f, 1), 0.08f, 41}, 8);
    b.Tube({Vector3(0, 0.05f, -7.5f), Vector3(0, 0.1f, -6), Vector3(0, 0.12f, 4)}, {0.18f, 0.14f, 0.05f},
           {Color(0.55f, 0.45f, 0.15f, 1), 0.03f, 42}, 5);
    eng::GameObject* leaf = AddPart(world, nullptr, "Leaf", Vector3::zero(), Quaternion::identity(),
                                    b.Build("Leaf", true), MakeMaterial(eng::ShaderKind::Lit, "Leaf"));
    auto* sound = leaf->AddComponent<eng::AudioSource>();
    sound->SetClip(eng::Resources::Load<eng::AudioClip>("Sounds/LeafChime"));
    sound->SetPlayOnAwake(false);
    sound->SetSpatialBlend(1.0f);
    return leaf;
}

eng::GameObject* BuildPickup(eng::World& world) {
    eng::GameObject* root = AddPart(world, nullptr, "PickUp", Vector3::zero());
    MeshBuilder quad;
    quad.Quad(Vector3::zero(), Vector3(2.5f, 0, 0), Vector3(0, 2.5f, 0), {Color::white(), 0.0f, 1});
    auto material = MakeMaterial(eng::ShaderKind::Additive, "PickUp icon",
                                 eng::Resources::Load<eng::Texture2D>("Textures/Icons/nectar"),
                                 Color(1.0f, 0.85f, 0.4f, 0.9f));
    // The icon is a child, so it can be turned or hidden without touching the trigger on the root.
    AddPart(world, &root->transform(), "icon", Vector3(0, 3, 0), Quaternion::identity(),
            quad.Build("PickUp/icon"), material);
    auto* trigger = root->AddComponent<eng::SphereCollider>();
    trigger->SetRadius(3.0f);
    // As a trigger the sphere reports contact without blocking whatever flies into it.
    trigger->SetIsTrigger(true);
    return root;
}

eng::GameObject* BuildFireworks(eng::World& world) {
    eng::GameObject* root = AddPart(world, nullptr, "Fireworks", Vector3::zero());
    auto* sparks = root->AddComponent<eng::ParticleSystem>();
    eng::ParticleSettings& s = sparks->settings();
    s.duration = 1.0f;
    s.looping = false;
    // No steady stream: the sparks come only from the two bursts, 60 at once and 40 more after
    // 0.35 s.
    s.rateOverTime = 0;
    s.bursts = {{0.0f, 60}, {0.35f, 40}};
    s.startLifetime = eng::ParticleRange(1.0f, 2.0f);
    s.startSpeed = eng::ParticleRange(10.0f, 22.0f);
    s.startSize = eng::ParticleRange(0.6f, 1.4f);
    s.shape = eng::ParticleShape::Sphere;
    s.shapeRadius = 0.5f;
    s.gravityModifier = 0.4f;
    // Sparks already in the air keep their own course if the root moves.
    s.simulationSpace = eng::SimulationSpace::World;
    s.colorOverLifetime = eng::Gradient({{0, Color(1, 0.95f, 0.6f, 1)},
                                         {0.3f, Color(1, 0.5f, 0.8f, 1)},
                                         {0.7f, Color(0.5f, 0.8f, 1, 0.8f)},
                                         {1, Color(0.6f, 0.4f, 1, 0)}});
    s.seed = 7;
    // The last spark can live until 0.35 + 2.0 = 2.35 s, so the object goes only after the show is
    // over. A shorter lifetime must stay above that sum.
    root->AddComponent<SelfDestruct>()->lifetime = 4.0f;
    return root;
}

eng::GameObject* BuildCheckpoint(eng::World& world) {
    eng::GameObject* root = AddPart(world, nullptr, "CheckPoint", Vector3::zero());
    MeshBuilder inner, outer;
    // Around z, this ring covers radii 11.2 to 12.8 and the outer one 15.4 to 16.6, which leaves a
    // gap of 2.6. Neither has a collider.
    inner.Torus(Vector3::zero(), Vector3::forward(), 12, 0.8f, {Color(1.0f, 0.84f, 0.3f, 1), 0.05f, 51});
    outer.Torus(Vector3::zero(), Vector3::forward(), 16, 0.6f, {Color(0.55f, 0.85f, 0.45f, 1), 0.05f, 52});
    AddPart(world, &root->transform(), "Inner", Vector3::zero(), Quaternion::identity(),
            inner.Build("CheckPoint/Inner"), MakeMaterial(eng::ShaderKind::Lit, "CheckPoint inner"));
    AddPart(world, &root->transform(), "Outer", Vector3::zero(), Quaternion::identity(),
            outer.Build("CheckPoint/Outer"),
            MakeMaterial(eng::ShaderKind::Transparent, "CheckPoint outer", nullptr, Color(1, 1, 1, 0.7f)));
    // An empty marker at height 19, clear of the outer ring's top at 16.6.
    AddPart(world, &root->transform(), "Time", Vector3(0, 19, 0));
    auto* sound = root->AddComponent<eng::AudioSource>();
    sound->SetClip(eng::Resources::Load<eng::AudioClip>("Sounds/LeafChime"));
    sound->SetPlayOnAwake(false);
    return root;
}

eng::GameObject* BuildMunchHole(eng::World& world) {
    MeshBuilder b;
    b.Polygon(Vector3::zero(), Vector3::right(), Vector3::forward(), Blob(1.3f, 0.25f, 61), {},
              {Color(0.30f, 0.22f, 0.12f, 1), 0.05f, 62});
    // Raised by 0.02 so that the two patches do not share a plane, where they would flicker
    // against each other. The empty UV list makes Polygon use the outline's own coordinates.
    b.Polygon(Vector3(0, 0.02f, 0), Vector3::right(), Vector3::forward(), Blob(0.9f, 0.2f, 63), {},
              {Color(0.10f, 0.07f, 0.04f, 1), 0.02f, 64});
    return AddPart(world, nullptr, "MunchHole", Vector3::zero(), Quaternion::identity(), b.Build("MunchHole"),
                   MakeMaterial(eng::ShaderKind::Unlit, "MunchHole"));
}

}  // namespace content
