// The local butterfly's template: a plain low-poly model about 8 units from wing tip to wing tip, its
// clips, flame effect and sounds, and the physics body the flight forces assume.
#include "content/players/ButterflyTemplate.h"

#include <cmath>
#include <string>
#include <vector>

#include "content/testscenes/TestShapes.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Synth.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "game/paint/Paint3D.h"
#include "game/paint/PaintStandIns.h"
#include "game/player/ButterflyScript.h"

namespace content {

namespace {

constexpr const char* kWingParts[] = {"leftwing", "leftwingrear", "rightwing", "rightwingrear"};
constexpr int kSoundRate = 22050;

// Wing outlines on the xz plane for a right wing hinged at the body (x = 0); left wings mirror x.
const std::vector<eng::Vector2> kFrontOutline = {{0.2f, 0.3f}, {1.5f, 2.2f},  {3.2f, 2.6f}, {4.0f, 1.8f},
                                                 {3.6f, 0.4f}, {2.0f, -0.3f}, {0.3f, -0.2f}};
const std::vector<eng::Vector2> kRearOutline = {{0.2f, -0.2f}, {2.0f, -0.4f}, {3.0f, -1.4f}, {2.6f, -2.6f},
                                                {1.4f, -3.0f}, {0.5f, -2.2f}, {0.1f, -0.8f}};

// A flat wing fanned from its hinge, with a face on each side (its own vertices and normal), mapped
// onto the wing picture so that the right wings take its right half and the left wings its left.
std::shared_ptr<eng::Mesh> MakeWing(const std::vector<eng::Vector2>& outline, float side) {
    std::vector<eng::Vector3> ring;
    ring.push_back({0.1f * side, 0, 0});
    for (const eng::Vector2& p : outline)
        ring.push_back({p.x * side, 0, p.y});
    std::vector<eng::Vector3> vertices;
    std::vector<eng::Vector3> normals;
    std::vector<eng::Vector2> uvs;
    for (int face = 0; face < 2; ++face) {
        for (const eng::Vector3& v : ring) {
            vertices.push_back(v);
            normals.push_back(face == 0 ? eng::Vector3::up() : eng::Vector3::down());
            uvs.push_back({0.5f + v.x / 8.4f, 0.5f + v.z / 6.4f});
        }
    }
    const auto n = static_cast<std::uint32_t>(ring.size());
    std::vector<std::uint32_t> triangles;
    for (std::uint32_t i = 1; i + 1 < n; ++i) {
        std::uint32_t a = 0, b = i, c = i + 1;
        // The upper face's winding is the one whose cross product points up.
        if (eng::Vector3::Cross(ring[b] - ring[a], ring[c] - ring[a]).y < 0) std::swap(b, c);
        triangles.insert(triangles.end(), {a, b, c, n + a, n + c, n + b});
    }
    auto mesh = std::make_shared<eng::Mesh>();
    mesh->SetVertices(std::move(vertices));
    mesh->SetNormals(std::move(normals));
    mesh->SetUVs(std::move(uvs));
    mesh->SetTriangles(std::move(triangles));
    mesh->RecalculateBounds();
    return mesh;
}

// The default wing picture: warm orange with dark veins, a dark rim and pale spots along it.
std::shared_ptr<eng::Texture2D> MakeWingPicture() {
    constexpr int kSide = 256;
    auto texture = std::make_shared<eng::Texture2D>(kSide, kSide);
    texture->name = "Butterfly wing picture";
    const eng::Color orange(0.96f, 0.55f, 0.12f, 1), dark(0.18f, 0.09f, 0.05f, 1), pale(1, 0.93f, 0.75f, 1);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const float wx = std::abs((static_cast<float>(x) + 0.5f) / kSide - 0.5f) * 8.4f;
            const float wz = ((static_cast<float>(y) + 0.5f) / kSide - 0.5f) * 6.4f;
            const float r = std::sqrt(wx * wx + wz * wz);
            const float angle = std::atan2(wz, wx);
            eng::Color c =
                eng::Color::Lerp(orange, eng::Color(1, 0.75f, 0.3f, 1), eng::Mathf::Clamp01(1 - r / 3.5f));
            if (std::abs(std::sin(angle * 7)) < 0.06f * (1 + r)) c = dark;
            if (r > 3.0f) c = dark;
            if (r > 3.1f && r < 3.5f && std::sin(angle * 11) > 0.75f) c = pale;
            texture->SetPixel(x, y, c);
        }
    }
    texture->Apply();
    return texture;
}

std::shared_ptr<eng::Material> WingMaterial() {
    auto material = std::make_shared<eng::Material>(eng::ShaderKind::Lit, "Butterfly wing");
    material->SetMainTexture(MakeWingPicture());
    return material;
}

std::shared_ptr<eng::Material> BodyMaterial() {
    static auto material = std::make_shared<eng::Material>(eng::ShaderKind::Lit, "Butterfly body");
    material->SetColor(eng::Color(0.22f, 0.12f, 0.2f, 1));
    return material;
}

std::shared_ptr<eng::Mesh> BodyMesh() {
    static auto mesh = MakeLowPolySphere(1, eng::Color(0.25f, 0.14f, 0.22f), 0.08f);
    return mesh;
}

// Wings swinging about the body's long axis from `from` to `to` degrees (positive raises the tips).
std::shared_ptr<eng::AnimationClip> WingClip(const std::string& name, float from, float to, float length) {
    auto clip = std::make_shared<eng::AnimationClip>(name, length);
    for (int part = 0; part < 4; ++part) {
        const float side = part < 2 ? -1.0f : 1.0f;
        // The rear wings trail the front ones a little.
        const float lag = part % 2 == 0 ? 1.0f : 0.85f;
        clip->SetRotationCurve(
            kWingParts[part],
            eng::RotationCurve(
                {{0, eng::Quaternion::AngleAxis(side * from * lag, eng::Vector3::forward())},
                 {length, eng::Quaternion::AngleAxis(side * to * lag, eng::Vector3::forward())}}));
    }
    return clip;
}

// A wing beat: raised to lowered; the downstroke ends at the clip's end, where the beat pushes.
std::shared_ptr<eng::AnimationClip> BeatClip(const std::string& name, float from, float to) {
    auto clip = WingClip(name, from, to, 1);
    clip->AddEvent(1, "Flap");
    return clip;
}

// The body nodding by `degrees` about its side axis.
std::shared_ptr<eng::AnimationClip> BodyClip(const std::string& name, float degrees, float length) {
    auto clip = std::make_shared<eng::AnimationClip>(name, length);
    clip->SetRotationCurve(
        "", eng::RotationCurve({{0, eng::Quaternion::identity()},
                                {length, eng::Quaternion::AngleAxis(degrees, eng::Vector3::right())}}));
    return clip;
}

eng::GameObject* AddPart(eng::World& world, eng::Transform& parent, const std::string& name,
                         const eng::Vector3& at) {
    eng::GameObject* part = world.CreateObject(name);
    part->transform().SetParent(&parent, false);
    part->transform().SetLocalPosition(at);
    return part;
}

void AddMesh(eng::GameObject& part, std::shared_ptr<eng::Mesh> mesh,
             std::shared_ptr<eng::Material> material) {
    part.AddComponent<eng::MeshFilter>()->SetSharedMesh(std::move(mesh));
    part.AddComponent<eng::MeshRenderer>()->SetSharedMaterial(std::move(material));
}

std::shared_ptr<eng::AudioClip> SipSound() {
    static auto clip = [] {
        auto samples = eng::Synth::FM(520, 7, 0.6f, 1.0f, kSoundRate, 0.25f);
        eng::Synth::LowPass(samples, 1800, kSoundRate);
        return eng::AudioClip::Create("Sip", std::move(samples), 1, kSoundRate);
    }();
    return clip;
}

std::shared_ptr<eng::AudioClip> BurnSound() {
    static auto clip = [] {
        auto samples = eng::Synth::PinkNoise(1.5f, kSoundRate, 7, 0.35f);
        eng::Synth::LowPass(samples, 900, kSoundRate);
        return eng::AudioClip::Create("Burn", std::move(samples), 1, kSoundRate);
    }();
    return clip;
}

void AddWings(eng::World& world, eng::GameObject& root) {
    auto* wings = root.AddComponent<eng::Animation>();
    wings->SetPlayAutomatically(false);
    wings->AddClip(BeatClip("flap1", 60, -30));
    wings->AddClip(BeatClip("flaprise", 75, -40));
    wings->AddClip(WingClip("glidedown", 18, 4, 1));
    wings->AddClip(WingClip("idle", 85, 70, 2));
    wings->AddClip(WingClip("walk", 55, 35, 1));
    // Spread flat for the painter.
    wings->AddClip(WingClip("paint", 20, 0, 1));
    const auto material = WingMaterial();
    const auto& meshes = ButterflyWingMeshes();
    for (int part = 0; part < 4; ++part) {
        const float side = part < 2 ? -1.0f : 1.0f;
        eng::GameObject* wing = AddPart(world, root.transform(), kWingParts[part],
                                        {0.15f * side, 0.1f - ButterflyBody::kModelDrop, 0.3f});
        AddMesh(*wing, meshes[static_cast<std::size_t>(part)], material);
    }
}

void AddBody(eng::World& world, eng::GameObject& root) {
    eng::GameObject* body =
        AddPart(world, root.transform(), "butterflybody", {0, -ButterflyBody::kModelDrop, 0});
    auto* clips = body->AddComponent<eng::Animation>();
    clips->SetPlayAutomatically(false);
    clips->AddClip(BodyClip("bfly", 6, 0.5f));
    clips->AddClip(BodyClip("bidle", 3, 2));
    clips->AddClip(BodyClip("bwalk", 5, 0.5f));
    clips->AddClip(BodyClip("beat", 14, 0.4f));
    clips->AddClip(BodyClip("bwriggle", -20, 0.3f));
    clips->AddClip(BodyClip("begg", 25, 0.5f));
    eng::GameObject* shape = AddPart(world, body->transform(), "butterflybody", {});
    AddMesh(*shape, BodyMesh(), BodyMaterial());
    shape->transform().SetLocalScale({0.45f, 0.45f, 2.1f});
    eng::GameObject* head = AddPart(world, body->transform(), "head", {0, 0.1f, 2.2f});
    AddMesh(*head, BodyMesh(), BodyMaterial());
    head->transform().SetLocalScale({0.5f, 0.5f, 0.5f});
    // The painter's collider copies this mesh while the wings are painted.
    eng::GameObject* paintable = AddPart(world, body->transform(), "bodymesh", {});
    paintable->AddComponent<eng::MeshFilter>()->SetSharedMesh(BodyMesh());
    paintable->transform().SetLocalScale({0.45f, 0.45f, 2.1f});
}

void AddFlames(eng::World& world, eng::GameObject& root) {
    eng::GameObject* flame =
        AddPart(world, root.transform(), "flamebody", {0, -ButterflyBody::kModelDrop, 0});
    auto* particles = flame->AddComponent<eng::ParticleSystem>();
    eng::ParticleSettings& s = particles->settings();
    s.playOnAwake = false;
    s.startLifetime = eng::ParticleRange(0.3f, 0.7f);
    s.startSpeed = eng::ParticleRange(1.5f, 3.5f);
    s.startSize = eng::ParticleRange(0.6f, 1.2f);
    s.startColor = eng::Color(1, 0.55f, 0.1f, 1);
    s.rateOverTime = 60;
    s.shape = eng::ParticleShape::Sphere;
    s.shapeRadius = 1.5f;
    s.gravityModifier = -0.3f;
    auto* sound = flame->AddComponent<eng::AudioSource>();
    sound->SetPlayOnAwake(false);
    sound->SetLoop(true);
    sound->SetClip(BurnSound());
}

void AddBodyPhysics(eng::GameObject& root) {
    auto* collider = root.AddComponent<eng::SphereCollider>();
    collider->SetRadius(ButterflyBody::kColliderRadius);
    auto* body = root.AddComponent<eng::Rigidbody>();
    body->SetMass(ButterflyBody::kMass);
    body->SetUseGravity(false);
    body->SetDrag(0.8f);
    body->SetAngularDrag(5);
}

}  // namespace

const std::array<std::shared_ptr<eng::Mesh>, 4>& ButterflyWingMeshes() {
    static const std::array<std::shared_ptr<eng::Mesh>, 4> meshes = {
        MakeWing(kFrontOutline, -1), MakeWing(kRearOutline, -1), MakeWing(kFrontOutline, 1),
        MakeWing(kRearOutline, 1)};
    return meshes;
}

eng::GameObject* BuildButterfly(eng::World& world) {
    eng::GameObject* root = world.CreateObject("GoodyButterfly");
    AddWings(world, *root);
    AddBody(world, *root);
    AddFlames(world, *root);
    auto* sip = root->AddComponent<eng::AudioSource>();
    sip->SetPlayOnAwake(false);
    sip->SetLoop(true);
    sip->SetClip(SipSound());
    AddBodyPhysics(*root);
    root->AddComponent<game::ButterflyScript>();
    // Wing painting, with plain brushes and icons until the template brings drawn ones.
    game::PaintStandIns::Equip(*root->AddComponent<game::Paint3D>());
    return root;
}

void RegisterButterflyTemplate() {
    eng::Resources::RegisterPrefab(kButterflyPrefab, BuildButterfly);
}

}  // namespace content
