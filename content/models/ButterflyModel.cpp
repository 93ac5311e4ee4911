// Butterfly: a velvet body of ellipsoids with antennae, four hinged wings and the clips that move
// them. Wing angles: positive raises a wing (the left wings turn the other way about z).
#include "content/models/ButterflyModel.h"

#include "content/models/MeshBuilder.h"
#include "content/models/ModelKit.h"
#include "content/models/WingShapes.h"
#include "content/textures/WingLayout.h"
#include "content/textures/WingTextures.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"

namespace content {
namespace {

using eng::Color;
using eng::Quaternion;
using eng::Vector3;
using eng::WrapMode;

// One order serves three arrays: these names, the hinges and the meshes from MakeWingMeshes are
// matched by index in BuildButterfly. The names are also the track paths written in Wings, so
// renaming a part here without changing the path there leaves that wing without its track.
const char* const kWingParts[4] = {"leftwing", "leftwingrear", "rightwing", "rightwingrear"};

// Wing clip tracks: front wings by `front` degrees, rear wings by `rear`, keyed over the clip.
ClipMaker& Wings(ClipMaker& clip, std::initializer_list<std::pair<float, float>> front, float rearLag) {
    // The rear angle is the front angle minus rearLag at the same key time, so the lag is a fixed
    // offset in degrees, not a delay. With flap1's first key of 65 and a lag of 6, the front wings
    // get z = -65 (left) and 65 (right), the rear wings -59 and 59.
    std::vector<AngleKey> left, right, leftRear, rightRear;
    for (auto [t, a] : front) {
        left.push_back({t, Vector3(0, 0, -a)});
        right.push_back({t, Vector3(0, 0, a)});
        leftRear.push_back({t, Vector3(0, 0, -(a - rearLag))});
        rightRear.push_back({t, Vector3(0, 0, a - rearLag)});
    }
    // Make() is called here for each track and again when the clip is added to the Animation, so
    // the tracks reach the butterfly only if the maker hands out the same clip every time.
    auto add = [&](const char* path, const std::vector<AngleKey>& keys) {
        std::vector<eng::RotationKey> q;
        for (const AngleKey& k : keys)
            q.push_back({k.time, Quaternion::Euler(k.euler)});
        clip.Make()->SetRotationCurve(path, eng::RotationCurve(std::move(q)));
    };
    add("leftwing", left);
    add("rightwing", right);
    add("leftwingrear", leftRear);
    add("rightwingrear", rightRear);
    // Handing the maker back lets a caller chain Event onto the same clip.
    return clip;
}

// These clips go on the root's Animation, because the four wings are its direct children. The body
// has an Animation of its own, so a wing clip and a body clip can run side by side.
void AddWingClips(eng::Animation& animation) {
    // Played at speed 8, ping-pong: one second of clip is one half beat.
    ClipMaker flap1("flap1", 1.0f, WrapMode::PingPong);
    // The event at 0.6 comes just after the middle key, when the front wings have passed 20
    // degrees and are on their way down to -30.
    Wings(flap1, {{0.0f, 65}, {0.5f, 20}, {1.0f, -30}}, 6).Event(0.6f, "Flap");
    ClipMaker flaprise("flaprise", 1.0f, WrapMode::PingPong);
    Wings(flaprise, {{0.0f, 75}, {0.5f, 25}, {1.0f, -40}}, 10).Event(0.6f, "Flap");
    ClipMaker glide("glidedown", 1.0f, WrapMode::PingPong);
    Wings(glide, {{0.0f, 18}, {1.0f, 6}}, 2);
    // At rest the wings lie open to bask, raised a little; now and then they fold up and open again.
    // Played at speed 0.1: seven seconds open, then a slow close and open over three.
    ClipMaker idle("idle", 1.0f, WrapMode::Loop);
    // The first and last keys are both 14, so the loop closes without a jump. At speed 0.1 the
    // close takes one second (0.7 to 0.8), the wings stay folded for 0.8 and open again in 0.9.
    Wings(idle, {{0.0f, 14}, {0.35f, 20}, {0.7f, 14}, {0.8f, 78}, {0.88f, 78}, {0.97f, 14}, {1.0f, 14}}, 0);
    ClipMaker walk("walk", 1.0f, WrapMode::PingPong);
    Wings(walk, {{0.0f, 80}, {1.0f, 55}}, 4);
    // Opens the wings flat for painting and holds them there.
    ClipMaker paint("paint", 1.0f, WrapMode::ClampForever);
    // A lag of 0 matters here: any other value would leave the rear wings tilted by that much when
    // the front ones reach 0.
    Wings(paint, {{0.0f, 70}, {1.0f, 0}}, 0);
    for (ClipMaker* clip : {&flap1, &flaprise, &glide, &idle, &walk, &paint})
        animation.AddClip(clip->Make());
    animation.SetClip(idle.Make());
}

// The path names the inner "butterflybody", the child that holds the mesh, and not the object of
// the same name that carries this Animation. The clips therefore move the drawn body relative to
// its holder and leave the wings alone.
void AddBodyClips(eng::Animation& animation) {
    const std::string body = "butterflybody";
    // Each clip ends in the pose it began with, except "begg", which starts level and finishes
    // still pitched by 12 degrees. "bidle" and "beat" have only scale tracks, so they hold no key
    // that would level the body again.
    std::vector<std::shared_ptr<eng::AnimationClip>> clips = {
        ClipMaker("bfly", 0.5f, WrapMode::Once)
            .Rotate(body, {{0, {-4, 0, 0}}, {0.25f, {4, 0, 0}}, {0.5f, {-4, 0, 0}}})
            .Move(body, {{0, {0, 0, 0}}, {0.25f, {0, 0.08f, 0}}, {0.5f, {0, 0, 0}}})
            .Make(),
        ClipMaker("bwalk", 1.0f, WrapMode::Loop)
            .Move(body, {{0, {0, 0, 0}},
                         {0.25f, {0, 0.06f, 0}},
                         {0.5f, {0, 0, 0}},
                         {0.75f, {0, 0.06f, 0}},
                         {1, {0, 0, 0}}})
            .Rotate(body, {{0, {0, -3, 0}}, {0.5f, {0, 3, 0}}, {1, {0, -3, 0}}})
            .Make(),
        ClipMaker("bidle", 1.0f, WrapMode::Once)
            .Scale(body, {{0, {1, 1, 1}}, {0.5f, {1.03f, 1.03f, 0.98f}}, {1, {1, 1, 1}}})
            .Make(),
        ClipMaker("beat", 0.3f, WrapMode::Once)
            .Scale(body, {{0, {1, 1, 1}}, {0.15f, {1.12f, 1.12f, 1.05f}}, {0.3f, {1, 1, 1}}})
            .Make(),
        // Making a caterpillar: the abdomen curls down, as when laying.
        ClipMaker("begg", 1.0f, WrapMode::Once)
            .Rotate(body, {{0, {0, 0, 0}}, {0.5f, {22, 0, 0}}, {1, {12, 0, 0}}})
            .Make(),
        // A cheeky wriggle from side to side.
        ClipMaker("bwriggle", 0.5f, WrapMode::Once)
            .Rotate(body, {{0, {0, 0, 0}},
                           {0.125f, {0, 0, 18}},
                           {0.25f, {0, 0, 0}},
                           {0.375f, {0, 0, -18}},
                           {0.5f, {0, 0, 0}}})
            .Make(),
    };
    for (const auto& clip : clips)
        animation.AddClip(clip);
    animation.SetPlayAutomatically(false);
}

// Both the particles and the crackle are set not to start by themselves; whoever sets the
// butterfly alight has to start the two of them.
void AddFlames(eng::World& world, eng::Transform& root) {
    eng::GameObject* flame = AddPart(world, &root, "flamebody", Vector3(0, 0.2f, 0));
    auto* particles = flame->AddComponent<eng::ParticleSystem>();
    eng::ParticleSettings& s = particles->settings();
    s.playOnAwake = false;
    s.looping = true;
    s.startLifetime = eng::ParticleRange(0.4f, 0.8f);
    s.startSpeed = eng::ParticleRange(2.0f, 4.0f);
    s.startSize = eng::ParticleRange(0.6f, 1.2f);
    s.startColor = Color(1.0f, 0.62f, 0.18f, 0.9f);
    // At 40 a second and lifetimes of 0.4 to 0.8 seconds, roughly 16 to 32 flames are alive at
    // once.
    s.rateOverTime = 40;
    s.shape = eng::ParticleShape::Sphere;
    s.shapeRadius = 1.0f;
    s.gravityModifier = -0.3f;  // flames rise
    // World space leaves emitted flames where they were born, so a moving butterfly trails them
    // behind it.
    s.simulationSpace = eng::SimulationSpace::World;
    s.colorOverLifetime = eng::Gradient({{0, Color(1, 0.9f, 0.5f, 1)},
                                         {0.5f, Color(1, 0.45f, 0.1f, 0.8f)},
                                         {1, Color(0.4f, 0.1f, 0.05f, 0)}});
    s.sizeOverLifetime = eng::FloatCurve({{0, 0.6f}, {0.4f, 1.0f}, {1, 0.2f}});
    auto* sound = flame->AddComponent<eng::AudioSource>();
    sound->SetClip(eng::Resources::Load<eng::AudioClip>("Sounds/FlameCrackle"));
    sound->SetLoop(true);
    sound->SetPlayOnAwake(false);
    sound->SetSpatialBlend(1.0f);
}

}  // namespace

// The body lies along z with the head at the positive end. Head, thorax and abdomen overlap, which
// hides the joins: the thorax reaches back to about -0.37, while the abdomen starts near 0.2.
std::shared_ptr<eng::Mesh> MakeButterflyBodyMesh() {
    MeshBuilder b;
    const Tint velvet{Color(1, 1, 1, 1), 0.04f, 5};
    b.Ellipsoid(Vector3(0, 0, 1.15f), Vector3(0.34f, 0.32f, 0.34f), Quaternion::identity(), velvet, 6,
                10);  // head
    b.Ellipsoid(Vector3(0, 0, 0.35f), Vector3(0.42f, 0.40f, 0.72f), Quaternion::identity(), velvet, 8,
                12);  // thorax
    b.Ellipsoid(Vector3(0, -0.05f, -1.05f), Vector3(0.30f, 0.30f, 1.25f), Quaternion::Euler(-6, 0, 0), velvet,
                10, 12);
    // This maps every vertex built so far, so it has to run after the three velvet parts and
    // before the eyes are added.
    b.MapUVs(0, kBodyArea.u0, kBodyArea.v0, kBodyArea.u1, kBodyArea.v1);
    // Eyes and antennae keep their own dark colour: UVs pinned to the darkest part of the strip.
    const std::uint32_t details = b.vertexCount();
    const Tint eye{Color(0.35f, 0.30f, 0.30f, 1), 0.02f, 6};
    for (float side : {-1.0f, 1.0f}) {
        b.Ellipsoid(Vector3(side * 0.24f, 0.08f, 1.28f), Vector3(0.14f, 0.14f, 0.14f), Quaternion::identity(),
                    eye, 4, 6);
        b.Tube({Vector3(side * 0.1f, 0.2f, 1.35f), Vector3(side * 0.35f, 0.9f, 2.0f),
                Vector3(side * 0.6f, 1.4f, 2.5f)},
               {0.04f, 0.035f, 0.03f}, eye, 4);
        // The knob sits on the tube's last point; move both together or the antenna comes apart.
        b.Ellipsoid(Vector3(side * 0.6f, 1.4f, 2.5f), Vector3(0.08f, 0.08f, 0.12f), Quaternion::identity(),
                    eye, 3, 5);
    }
    b.MapUVs(details, kBodyArea.u0, kBodyArea.v0, kBodyArea.u0 + 0.01f, kBodyArea.v0 + 0.01f);
    return b.Build("Butterfly/body");
}

// The root is created without a parent at the origin, and the caller places it afterwards.
eng::GameObject* BuildButterfly(eng::World& world, const ButterflyOptions& options) {
    std::shared_ptr<eng::Texture2D> picture =
        options.wingTexture ? options.wingTexture : MakeDefaultWingTexture();
    // Wings and body share one picture, with the body reading only its kBodyArea strip, so a
    // custom wing texture also recolours the body.
    auto wingMaterial = MakeMaterial(eng::ShaderKind::Lit, "Butterfly wing", picture);
    auto bodyMaterial = MakeMaterial(eng::ShaderKind::Lit, "Butterfly body", picture);

    eng::GameObject* root = AddPart(world, nullptr, "Butterfly", Vector3::zero());
    eng::Transform& t = root->transform();
    AddWingClips(*root->AddComponent<eng::Animation>());

    eng::GameObject* body = AddPart(world, &t, "butterflybody", Vector3::zero());
    const auto bodyMesh = MakeButterflyBodyMesh();
    AddPart(world, &body->transform(), "butterflybody", Vector3::zero(), Quaternion::identity(), bodyMesh,
            bodyMaterial);
    AddBodyClips(*body->AddComponent<eng::Animation>());

    const auto wings = MakeWingMeshes(options.wingShape);
    // Same order as kWingParts: left front, left rear, right front, right rear. Left hinges have
    // negative x, and the front pair sits 0.07 higher than the rear pair.
    const Vector3 hinges[4] = {{-kFrontHingeX, 0.12f, kFrontHingeZ},
                               {-kRearHingeX, 0.05f, kRearHingeZ},
                               {kFrontHingeX, 0.12f, kFrontHingeZ},
                               {kRearHingeX, 0.05f, kRearHingeZ}};
    for (int i = 0; i < 4; ++i)
        AddPart(world, &t, kWingParts[i], hinges[i], Quaternion::identity(),
                wings[static_cast<std::size_t>(i)], wingMaterial);

    AddFlames(world, t);
    AddPart(world, &t, "bodymesh", Vector3::zero())->AddComponent<eng::MeshFilter>()->SetSharedMesh(bodyMesh);

    // Without physics the butterfly gets neither body nor collider and stays where it is put, as
    // the shadow test needs.
    if (options.physics) {
        auto* rb = root->AddComponent<eng::Rigidbody>();
        rb->SetMass(10);
        rb->SetDrag(0.8f);
        rb->SetAngularDrag(0.05f);
        rb->SetUseGravity(false);
        // The sphere is smaller than the model: the abdomen, ending near z = -2.3, reaches well
        // beyond the 1.2 radius.
        root->AddComponent<eng::SphereCollider>()->SetRadius(1.2f);
    }
    return root;
}

}  // namespace content
