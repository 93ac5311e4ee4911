// Challenge content: the ring checkpoint model and the gardens' challenge triggers.
#include "content/challenges/ChallengeContent.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "content/gardens/GardenNames.h"
#include "content/tools/LevelBuilder.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/math/Color32.h"
#include "engine/math/Mathf.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/TextMesh.h"
#include "game/items/ChallengeScript.h"
#include "game/items/CheckPointScript.h"

namespace content {
namespace {

// A flat ring in the x-z plane (normal +y) of alternating light and dark segments, so that its
// turning in its own plane shows.
std::shared_ptr<eng::Mesh> MakeRing(float inner, float outer, const eng::Color& a, const eng::Color& b) {
    // Keep this even: colours alternate by index, so with 24 the last segment (23, colour a) still
    // differs from its neighbour 0 (colour b). Each segment covers 15 degrees.
    constexpr int kSegments = 24;
    std::vector<eng::Vector3> vertices, normals;
    std::vector<eng::Color32> colors;
    std::vector<std::uint32_t> triangles;
    for (int i = 0; i < kSegments; ++i) {
        const float a0 = 2 * eng::Mathf::PI * static_cast<float>(i) / kSegments;
        const float a1 = 2 * eng::Mathf::PI * static_cast<float>(i + 1) / kSegments;
        // Taken before the segment's vertices are added, so it is the index of the first of them.
        // The order is then inner and outer at a0, inner and outer at a1.
        const auto first = static_cast<std::uint32_t>(vertices.size());
        for (float angle : {a0, a1}) {
            vertices.emplace_back(inner * std::cos(angle), 0, inner * std::sin(angle));
            vertices.emplace_back(outer * std::cos(angle), 0, outer * std::sin(angle));
        }
        // Segments share no vertices, although neighbours meet at the same points. Shared ones
        // would blend the two colours across the edge.
        const eng::Color32 c(i % 2 ? a : b);
        for (int k = 0; k < 4; ++k) {
            normals.emplace_back(0, 1, 0);
            colors.push_back(c);
        }
        // Two triangles that share the diagonal from first to first + 3. Segment 1 has first = 4
        // and gives 4, 5, 7 and 4, 7, 6.
        triangles.insert(triangles.end(), {first, first + 1, first + 3, first, first + 3, first + 2});
    }
    auto mesh = std::make_shared<eng::Mesh>();
    mesh->name = "Ring";
    mesh->SetVertices(std::move(vertices));
    mesh->SetNormals(std::move(normals));
    mesh->SetColors(std::move(colors));
    mesh->SetTriangles(std::move(triangles));
    // Bounds are derived from the vertices, so this must follow SetVertices.
    mesh->RecalculateBounds();
    return mesh;
}

eng::GameObject* AddRing(eng::World& world, eng::GameObject& root, const char* name, float inner, float outer,
                         const eng::Color& a, const eng::Color& b) {
    // Made on the first call and shared by all rings afterwards; their colours are in the mesh
    // vertices, so one material serves both. Changing it changes every ring.
    static auto material = std::make_shared<eng::Material>(eng::ShaderKind::Unlit, "Checkpoint ring");
    eng::GameObject* ring = world.CreateObject(name);
    ring->transform().SetParent(&root.transform(), false);
    ring->AddComponent<eng::MeshFilter>()->SetSharedMesh(MakeRing(inner, outer, a, b));
    ring->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(material);
    return ring;
}

eng::GameObject* BuildCheckPoint(eng::World& world) {
    eng::GameObject* root = world.CreateObject("CheckPoint");
    AddRing(world, *root, "Inner", 8, 10, eng::Color(1, 0.85f, 0.2f, 1), eng::Color(1, 0.55f, 0.1f, 1));
    AddRing(world, *root, "Outer", 11.5f, 13, eng::Color(0.3f, 0.8f, 1, 1), eng::Color(0.1f, 0.4f, 0.9f, 1));
    // The root turns upright when it starts (90 degrees about x): the text is set to stand above
    // the rings then, facing the way the rings face.
    eng::GameObject* time = world.CreateObject("Time");
    time->transform().SetParent(&root->transform(), false);
    // The root's 90 degree turn about x carries local -z to +y, so the text ends up 16 above the
    // centre, 3 beyond the outer ring's radius of 13. The -90 degrees on the next line cancel that
    // turn for the text itself.
    time->transform().SetLocalPosition(eng::Vector3(0, 0, -16));
    time->transform().SetLocalRotation(eng::Quaternion::Euler(-90, 0, 0));
    auto* text = time->AddComponent<eng::TextMesh>();
    text->characterHeight = 4;
    text->color = eng::Color(1, 1, 0.8f, 1);
    auto* sound = root->AddComponent<eng::AudioSource>();
    sound->SetClip(eng::Resources::Load<eng::AudioClip>("Sounds/LeafChime"));
    // Added last, when the two rings, the text and the sound source already exist.
    root->AddComponent<game::CheckPointScript>();
    return root;
}

}  // namespace

void RegisterChallengeTemplates() {
    // The check lets this function run again without registering the path twice, and leaves a
    // prefab already registered there in place.
    if (!eng::Resources::Has(game::ChallengeScript::kCheckPointPrefab))
        eng::Resources::RegisterPrefab(game::ChallengeScript::kCheckPointPrefab, BuildCheckPoint);
    game::ChallengeScript::Install();
}

// Only a file that cannot be opened gives none. An empty file gives an empty string, which
// AddChallenge treats as a route and so picks play mode.
std::optional<std::string> StoredChallengeRoute(Garden garden) {
    const auto path = LevelBuilder::LevelFolder(LevelBuilder::DefaultContentDir(), garden) / kChallengeFile;
    std::ifstream in(path);
    if (!in) return std::nullopt;
    // Stream buffer iterators skip no whitespace, so spaces and line breaks of the route are kept.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

eng::GameObject* AddChallenge(eng::World& world, const eng::Vector3& position,
                              const std::optional<std::string>& route) {
    eng::GameObject* trigger = world.CreateObject("Challenge");
    trigger->SetTag("challenge");
    trigger->transform().SetPosition(position);
    auto* sphere = trigger->AddComponent<eng::SphereCollider>();
    sphere->SetRadius(kChallengeTriggerRadius);
    sphere->SetIsTrigger(true);
    auto* challenge = trigger->AddComponent<game::ChallengeScript>();
    // Both fields come from the same optional and must agree: without a route, recording is on and
    // the route text is empty.
    challenge->pRecord = !route.has_value();
    challenge->pChallengeRoute = route.value_or("");

    eng::GameObject* label = world.CreateObject("Label");
    // As a child the label follows the trigger; its offset of 12 is measured from the trigger's
    // centre.
    label->transform().SetParent(&trigger->transform(), false);
    label->transform().SetLocalPosition(eng::Vector3(0, 12, 0));
    auto* text = label->AddComponent<eng::TextMesh>();
    // Reads the mode set above, so it has to stay after that assignment.
    text->text = challenge->pRecord ? "CHALLENGE\n(recording)" : "CHALLENGE";
    text->characterHeight = 5;
    text->color = eng::Color(1, 0.9f, 0.3f, 1);
    return trigger;
}

}  // namespace content
