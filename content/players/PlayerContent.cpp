// Plain, procedural versions of the players' models and effects, and where they sit in the scenes.
#include "content/players/PlayerContent.h"

#include <memory>
#include <string>
#include <vector>

#include "content/models/ButterflyModel.h"
#include "content/players/ButterflyTemplate.h"
#include "content/testscenes/TestShapes.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationState.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/UIFactory.h"
#include "game/core/GameCanvas.h"
#include "game/items/FireworksScript.h"
#include "game/items/HeartScript.h"
#include "game/items/HoleMunchScript.h"
#include "game/items/IntroButterflyScript.h"
#include "game/items/SugarSkullScript.h"
#include "game/items/Trail.h"
#include "game/player/PlainButterflyScript.h"
#include "game/remote/BaddyButterflyScript.h"

namespace content {

namespace {

// Supplies builder functions for the player prefabs and fills scenes with name labels, garden
// decorations and title butterflies. RegisterPlayerTemplates hands the builders to Resources under
// their paths, and each builder then makes one object tree in the world it is given.
// BuildButterflyModel makes the simple winged model for both the plain butterfly and the title
// scene, while the remote butterfly starts from the art model instead. Meshes and most materials
// are function statics shared by the objects built from them. Content that should win over these
// templates has to be registered before RegisterPlayerTemplates runs, because that function looks
// at what is already there.
constexpr const char* kButterflyPath = "Prefabs/ButterflyPrefab";
// The model is made at one unit a wing; the gardens' butterflies span about seven units.
constexpr float kGardenScale = 3.5f;
// The order is a code that WingMesh and WingClip decode: indices 0 and 1 are left, 2 and 3 right,
// even ones front and odd ones rear. The same names serve as child object names and as the targets
// of the clips' rotation curves, so the two uses have to change together. AddTitleButterflies also
// looks up "leftwing" by name.
constexpr const char* kWingParts[] = {"leftwing", "leftwingrear", "rightwing", "rightwingrear"};

// A flat wing on the xz plane hinged at the body (x = 0), reaching out to `side` (-1 left, +1 right),
// faces on both sides. Each wing maps its own half of the wing picture.
std::shared_ptr<eng::Mesh> MakeWing(float side, float front) {
    auto mesh = std::make_shared<eng::Mesh>();
    // Only the sign of `front` counts. A front wing spans z 0 to 0.8 and a rear wing -0.7 to 0, so
    // the two meet along z = 0 without overlapping.
    const float z0 = front > 0 ? 0.0f : -0.7f, z1 = front > 0 ? 0.8f : 0.0f;
    const float x1 = side * (front > 0 ? 1.1f : 0.8f);
    // The picture's middle column lies at the body for both sides. The left front wing (side -1,
    // front 1) runs from u 0.5 at the hinge to 0 at the tip and from v 0.5 to 1, which is one
    // quarter of the picture; the other three wings take the other quarters.
    const float u0 = 0.5f, u1 = side < 0 ? 0.0f : 1.0f;
    const float v0 = front > 0 ? 0.5f : 0.0f, v1 = front > 0 ? 1.0f : 0.5f;
    mesh->SetVertices({{0, 0, z0}, {x1, 0, z0}, {x1, 0, z1}, {0, 0, z1}});
    mesh->SetUVs({{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}});
    // The last two triangles are the first two with their winding reversed, 0 1 2 against 0 2 1,
    // over the same four corners.
    mesh->SetTriangles({0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2});
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

// Builds a wing's mesh on first request and returns the same one afterwards. `part` indexes
// kWingParts and must be 0 to 3, as nothing checks it; part 1 gives side -1 and front -1, the left
// rear wing. Editing the returned mesh would change that wing on every butterfly using it.
std::shared_ptr<eng::Mesh> WingMesh(int part) {
    static std::shared_ptr<eng::Mesh> meshes[4];
    if (!meshes[part]) meshes[part] = MakeWing(part < 2 ? -1.0f : 1.0f, part % 2 == 0 ? 1.0f : -1.0f);
    return meshes[part];
}

std::shared_ptr<eng::Mesh> BodyMesh() {
    static std::shared_ptr<eng::Mesh> mesh = MakeLowPolySphere(1, eng::Color(0.25f, 0.18f, 0.12f), 0.05f);
    return mesh;
}

// Wings beating about the body's long axis: up by `amplitude` degrees and back over `length` seconds.
std::shared_ptr<eng::AnimationClip> WingClip(const std::string& name, float amplitude, float length) {
    // Each clip starts and ends at the identity rotation with its extreme at half time, so
    // repeating it causes no jump. "flaprise" with amplitude 70 and length 1 reaches its full
    // angle at 0.5 s.
    auto clip = std::make_shared<eng::AnimationClip>(name, length);
    for (int part = 0; part < 4; ++part) {
        const float side = part < 2 ? -1.0f : 1.0f;
        // The sign follows the side so that the wings mirror each other: for amplitude 70 the left
        // pair turns by +70 degrees and the right pair by -70 about the same axis.
        const eng::Quaternion up = eng::Quaternion::AngleAxis(-side * amplitude, eng::Vector3::forward());
        clip->SetRotationCurve(kWingParts[part], eng::RotationCurve({{0, eng::Quaternion::identity()},
                                                                     {length / 2, up},
                                                                     {length, eng::Quaternion::identity()}}));
    }
    return clip;
}

// The body nodding by `degrees` about its side axis.
std::shared_ptr<eng::AnimationClip> BodyClip(const std::string& name, float degrees, float length) {
    auto clip = std::make_shared<eng::AnimationClip>(name, length);
    // The Animation playing this sits on the outer "butterflybody" object, so the path names its
    // child of the same name, the one carrying the mesh. A negative `degrees`, as "bwriggle" uses,
    // nods the opposite way first.
    clip->SetRotationCurve(
        "butterflybody",
        eng::RotationCurve({{0, eng::Quaternion::identity()},
                            {length / 2, eng::Quaternion::AngleAxis(degrees, eng::Vector3::right())},
                            {length, eng::Quaternion::identity()}}));
    return clip;
}

// One material serves all plain wings, so a change made through this pointer shows on each
// butterfly that still shares it.
std::shared_ptr<eng::Material> WingMaterial() {
    static auto material = std::make_shared<eng::Material>(eng::ShaderKind::Lit, "Butterfly wing");
    return material;
}

std::shared_ptr<eng::Material> BodyMaterial() {
    static auto material = std::make_shared<eng::Material>(eng::ShaderKind::Lit, "Butterfly body");
    return material;
}

// Adds a drawable child to `parent` and returns it, so that the caller can then set its local
// position or scale.
eng::GameObject* AddMeshPart(eng::World& world, eng::GameObject& parent, const char* name,
                             std::shared_ptr<eng::Mesh> mesh, std::shared_ptr<eng::Material> material) {
    eng::GameObject* part = world.CreateObject(name);
    part->transform().SetParent(&parent.transform(), false);
    part->AddComponent<eng::MeshFilter>()->SetSharedMesh(std::move(mesh));
    part->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(std::move(material));
    return part;
}

// The butterfly model every butterfly template shares: wings with their clips on the root, and the
// body with its own clips.
void BuildButterflyModel(eng::World& world, eng::GameObject& root) {
    auto* wings = root.AddComponent<eng::Animation>();
    // Nothing plays until a script or the scene setup asks for a clip. Wings and body have
    // separate Animation components, so a wing beat and a body gesture can run at the same time.
    wings->SetPlayAutomatically(false);
    wings->AddClip(WingClip("flaprise", 70, 1));
    wings->AddClip(WingClip("flap1", 55, 1));
    wings->AddClip(WingClip("glidedown", 20, 1));
    wings->AddClip(WingClip("idle", 10, 2));
    wings->AddClip(WingClip("walk", 30, 1));
    wings->AddClip(WingClip("paint", 80, 1));
    // The wings are direct children of the root because the curves name them without any parent
    // path.
    for (int part = 0; part < 4; ++part)
        AddMeshPart(world, root, kWingParts[part], WingMesh(part), WingMaterial());

    eng::GameObject* body = world.CreateObject("butterflybody");
    body->transform().SetParent(&root.transform(), false);
    auto* bodyAnim = body->AddComponent<eng::Animation>();
    bodyAnim->SetPlayAutomatically(false);
    bodyAnim->AddClip(BodyClip("bfly", 8, 1));
    bodyAnim->AddClip(BodyClip("bwalk", 4, 1));
    bodyAnim->AddClip(BodyClip("bidle", 2, 2));
    bodyAnim->AddClip(BodyClip("begg", 25, 0.5f));
    bodyAnim->AddClip(BodyClip("bwriggle", -20, 0.5f));
    // The inner object must also be called "butterflybody", since BodyClip's curve addresses it by
    // that name from the outer one.
    eng::GameObject* mesh = AddMeshPart(world, *body, "butterflybody", BodyMesh(), BodyMaterial());
    // The stretch goes on the inner mesh, not on the animated parent. The body becomes longest
    // along z, the axis the wings beat about.
    mesh->transform().SetLocalScale(eng::Vector3(0.15f, 0.15f, 0.8f));
}

// The art model's picture on its body, where it has one.
std::shared_ptr<eng::Texture2D> BodyPicture(eng::GameObject& root) {
    // The path names the body's mesh object inside the body object. A missing child, renderer or
    // material gives null, which DefaultPattern takes as having nothing to copy.
    eng::Transform* body = root.transform().Find("butterflybody/butterflybody");
    auto* renderer = body ? body->gameObject().GetComponent<eng::MeshRenderer>() : nullptr;
    return renderer && renderer->sharedMaterial() ? renderer->sharedMaterial()->mainTexture() : nullptr;
}

// The art model's colours are its picture, so the remote's white picture would leave it white:
// until the owner's own picture arrives, the remote shows the pattern the model was made with.
// Added after BaddyButterflyScript, so its Awake follows the one that makes the white picture.
class DefaultPattern : public eng::Component {
  public:
    // Has to be set before Awake runs; while it is null, Awake leaves the remote's picture as it
    // is.
    std::shared_ptr<eng::Texture2D> pattern;
    void Awake() override {
        auto* remote = gameObject().GetComponent<game::BaddyButterflyScript>();
        // The pixels are copied as one whole array, so both pictures must have the same width and
        // height; otherwise the remote keeps the picture it has.
        if (!remote || !remote->pTexture || !pattern) return;
        if (pattern->width() != remote->pTexture->width() || pattern->height() != remote->pTexture->height())
            return;
        // Copies the pixels into the remote's own texture instead of handing it the model's. A
        // picture written there later for one player then leaves the model's picture alone.
        remote->pTexture->pixels32() = pattern->pixels32();
        remote->pTexture->Apply();
    }
};

// The art model, hung as the local butterfly hangs it below the position its owner sends; its beats
// push nothing here, so they carry no "Flap".
eng::GameObject* BuildBaddyButterfly(eng::World& world) {
    ButterflyOptions options;
    // The owner's messages decide where this butterfly is, so no local physics may move it.
    options.physics = false;
    eng::GameObject* root = BuildButterfly(world, options);
    root->SetName("BaddyButterfly");
    DropButterflyModel(*root);
    if (auto* wings = root->GetComponent<eng::Animation>()) TimeWingBeats(*wings, false);
    root->AddComponent<game::BaddyButterflyScript>();
    root->AddComponent<DefaultPattern>()->pattern = BodyPicture(*root);
    return root;
}

eng::GameObject* BuildPlainButterfly(eng::World& world) {
    eng::GameObject* root = world.CreateObject("GoodyButterfly");
    BuildButterflyModel(world, *root);
    // Scaling the root enlarges wings and body together: two front wings of 1.1 units at 3.5 span
    // 7.7 units. The title butterflies skip this step and stay 2.2 units wide.
    root->transform().SetLocalScale(eng::Vector3(kGardenScale, kGardenScale, kGardenScale));
    root->AddComponent<game::PlainButterflyScript>();
    return root;
}

// The art's model (it removes itself) with the tinkle; the plain burst where the art has none.
eng::GameObject* BuildFireworks(eng::World& world) {
    if (auto model = eng::Resources::Has("Models/Fireworks")
                         ? eng::Resources::Load<eng::Prefab>("Models/Fireworks")
                         : nullptr) {
        if (eng::GameObject* root = model->Build(world)) {
            root->AddComponent<game::FireworksScript>()->pTinkles =
                eng::Resources::Load<eng::AudioClip>("Sounds/Tinkles");
            return root;
        }
    }
    eng::GameObject* root = world.CreateObject("Fireworks");
    auto* particles = root->AddComponent<eng::ParticleSystem>();
    eng::ParticleSettings& s = particles->settings();
    s.duration = 1;
    s.looping = false;
    s.rateOverTime = 0;
    s.bursts = {{0, 60}};
    s.startLifetime = eng::ParticleRange(0.6f, 1.2f);
    s.startSpeed = eng::ParticleRange(2, 5);
    s.startSize = eng::ParticleRange(0.1f, 0.25f);
    s.startColor = eng::Color(1, 0.85f, 0.4f, 1);
    s.gravityModifier = 0.2f;
    s.shape = eng::ParticleShape::Sphere;
    s.shapeRadius = 0.2f;
    s.simulationSpace = eng::SimulationSpace::World;
    root->AddComponent<game::FireworksScript>()->pTinkles =
        eng::Resources::Load<eng::AudioClip>("Sounds/Tinkles");
    // The burst is over once its longest-lived sparks are.
    world.Destroy(root, 2);
    return root;
}

eng::GameObject* BuildMunchHole(eng::World& world) {
    if (auto model = eng::Resources::Has("Models/MunchHole")
                         ? eng::Resources::Load<eng::Prefab>("Models/MunchHole")
                         : nullptr) {
        if (eng::GameObject* root = model->Build(world)) {
            root->AddComponent<game::HoleMunchScript>();
            return root;
        }
    }
    eng::GameObject* root = world.CreateObject("MunchHole");
    static auto material = std::make_shared<eng::Material>(eng::ShaderKind::Unlit, "Munch hole");
    material->SetColor(eng::Color(0.12f, 0.09f, 0.05f, 1));
    eng::GameObject* disc = AddMeshPart(world, *root, "hole", MakeQuad(eng::Color::white()), material);
    disc->transform().SetLocalScale(eng::Vector3(0.3f, 0.3f, 0.3f));
    root->AddComponent<game::HoleMunchScript>();
    return root;
}

// The first registration of a path wins, so calling this again for the same path changes nothing.
void RegisterOnce(const char* path, std::function<eng::GameObject*(eng::World&)> build) {
    if (!eng::Resources::Has(path)) eng::Resources::RegisterPrefab(path, std::move(build));
}

// Where the night garden's decorations go: hearts rise from the beds around the meeting place.
constexpr eng::Vector3 kHeartBeds[] = {{300, 60, 300}, {340, 62, 296}, {296, 58, 338}, {344, 61, 344}};
constexpr int kSugarSkulls = 12;

}  // namespace

void RegisterPlayerTemplates() {
    RegisterOnce("Prefabs/BaddyButterflyPrefab", BuildBaddyButterfly);
    // A butterfly model without a creature of its own becomes the plain butterfly kind.
    if (auto model = eng::Resources::Load<eng::Prefab>(kButterflyPath)) {
        // The old entry is dropped before the wrapper takes over its path. The lambda holds its
        // own copy of `model`, so the earlier prefab can still be built after being forgotten.
        eng::Resources::Forget(kButterflyPath);
        eng::Resources::RegisterPrefab(kButterflyPath, [model](eng::World& world) {
            eng::GameObject* butterfly = model->Build(world);
            // A model that already carries a GoodyScript keeps it and gets no second creature
            // script. A failed build is passed on as null.
            if (butterfly && !butterfly->GetComponent<game::GoodyScript>())
                butterfly->AddComponent<game::PlainButterflyScript>();
            return butterfly;
        });
    } else {
        eng::Resources::RegisterPrefab(kButterflyPath, BuildPlainButterfly);
    }
    RegisterOnce("Prefabs/FireworkPrefab", BuildFireworks);
    RegisterOnce("Prefabs/MunchHolePrefab", BuildMunchHole);
}

void AddPlayerLabels(eng::World& world) {
    eng::GameObject* canvas = eng::ui::CreateCanvas(world, "GameCanvas", 1);
    canvas->AddComponent<game::GameCanvas>();
}

void AddGardenEffects(eng::World& world, std::string_view level) {
    // The name must match exactly; any other level returns before a mesh or material is made.
    if (level != "Jardin de Nuit") return;
    static auto heartMaterial = std::make_shared<eng::Material>(eng::ShaderKind::Lit, "Heart");
    heartMaterial->SetColor(eng::Color(0.9f, 0.15f, 0.3f, 1));
    static auto heartMesh = MakeLowPolySphere(1, eng::Color(0.9f, 0.15f, 0.3f), 0.1f);
    for (const eng::Vector3& bed : kHeartBeds) {
        eng::GameObject* heart = world.CreateObject("Heart");
        heart->AddComponent<eng::MeshFilter>()->SetSharedMesh(heartMesh);
        heart->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(heartMaterial);
        // The heart is placed before its script is added, so the script starts with the heart
        // already at its bed.
        heart->transform().SetPosition(bed);
        heart->transform().SetLocalScale(eng::Vector3(0.6f, 0.5f, 0.3f));
        heart->AddComponent<game::HeartScript>();
    }
    static auto skullMaterial = std::make_shared<eng::Material>(eng::ShaderKind::Lit, "Sugar skull");
    static auto skullMesh = MakeLowPolySphere(1, eng::Color(0.95f, 0.92f, 0.85f), 0.15f);
    for (int i = 0; i < kSugarSkulls; ++i) {
        eng::GameObject* skull = world.CreateObject("SugarSkull");
        skull->AddComponent<eng::MeshFilter>()->SetSharedMesh(skullMesh);
        skull->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(skullMaterial);
        skull->transform().SetLocalScale(eng::Vector3(1.5f, 1.7f, 1.5f));
        // Collider and body go on before the script, which can therefore find both from its first
        // moment.
        skull->AddComponent<eng::SphereCollider>();
        skull->AddComponent<eng::Rigidbody>()->SetDrag(0.5f);
        skull->AddComponent<game::SugarSkullScript>();
    }
}

void AddTitleButterflies(eng::World& world) {
    // Either side of the title's card (the camera looks along +z from the origin), far enough to show
    // whole, their backs turned to the camera so the wings' pictures face it as they beat.
    // One random draw each, as ever: the gardens that follow are built from the same random sequence.
    struct Perch {
        eng::Vector3 at;
        float pitch, roll;
    };
    static const Perch kPerches[] = {{{-12, 4, 20}, 60, 20},
                                     {{-11, -4, 18}, 70, -15},
                                     {{11.5f, 2.5f, 19}, 65, -25},
                                     {{13, -5, 22}, 58, 10}};
    for (const Perch& perch : kPerches) {
        eng::GameObject* butterfly = world.CreateObject("IntroButterfly");
        BuildButterflyModel(world, *butterfly);
        butterfly->transform().SetPosition(perch.at);
        butterfly->transform().SetRotation(
            eng::Quaternion::Euler(perch.pitch, eng::Random::Range(-25.0f, 25.0f), perch.roll));
        butterfly->AddComponent<game::IntroButterflyScript>();
        // The wings wear the default wing picture in its own colours, whatever the light (a player's
        // butterfly gets its own picture at creation).
        static const auto titleWing = [] {
            auto material = std::make_shared<eng::Material>(eng::ShaderKind::Unlit, "Title butterfly wing");
            if (eng::Resources::Has("Textures/Wing/Default"))
                material->SetMainTexture(eng::Resources::Load<eng::Texture2D>("Textures/Wing/Default"));
            return material;
        }();
        for (const char* part : kWingParts)
            if (eng::Transform* wing = butterfly->transform().Find(part))
                if (auto* renderer = wing->gameObject().GetComponent<eng::MeshRenderer>())
                    renderer->SetSharedMaterial(titleWing);
        if (auto* wings = butterfly->GetComponent<eng::Animation>()) {
            wings->GetState("idle")->SetWrapMode(eng::WrapMode::PingPong);
            wings->Play("idle");
        }
        // The ribbon comes off the tip of the left front wing, which the idle beat swings.
        eng::GameObject* tip = world.CreateObject("WingTip");
        tip->transform().SetParent(butterfly->transform().Find("leftwing"), false);
        tip->transform().SetLocalPosition(eng::Vector3(-1.1f, 0, 0.8f));
        auto* trail = tip->AddComponent<game::Trail>();
        auto ribbon = std::make_shared<eng::Material>(eng::ShaderKind::Additive, "Trail ribbon");
        ribbon->SetColor("_TintColor", eng::Color(1, 1, 1, 0.5f));
        trail->material = ribbon;
        trail->lifeTime = 0.8f;
        trail->colors = {eng::Color(1, 0.9f, 0.6f, 0.8f), eng::Color(1, 0.6f, 0.9f, 0)};
        trail->widths = {0.15f, 0.02f};
    }
}

}  // namespace content
