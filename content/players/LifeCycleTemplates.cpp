// The caterpillar and pupa templates, built on the procedural models.
#include "content/players/LifeCycleTemplates.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/models/CreatureModels.h"
#include "content/models/WingShapes.h"
#include "content/textures/Icons.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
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
#include "game/player/CatepillarNoGoodyScript.h"
#include "game/player/CatepillarScript.h"
#include "game/player/CreatureSkin.h"
#include "game/player/PupaScript.h"
#include "game/player/SegmentTrail.h"
#include "game/remote/BaddyCaterpillarScript.h"
#include "game/remote/BaddyPupaScript.h"

namespace content {
namespace {

using eng::Quaternion;
using eng::Vector3;

// The models are made about two units wide; the gardens' butterflies span about seven.
constexpr float kModelScale = 0.8f;
// The head's body sphere: the creature's origin is its centre, the model hangs below it to the
// surface the sphere rests on.
constexpr float kHeadRadius = 0.7f;
// The segment ring's half length along the trail, in the model's units.
constexpr float kRingHalfLength = 0.75f;
// Trail spacing for ten segments and a head about a butterfly's span long.
constexpr float kSegmentSpacing = 0.5f;

std::vector<std::shared_ptr<eng::AudioClip>> ChewSounds() {
    std::vector<std::shared_ptr<eng::AudioClip>> clips;
    for (const char* name : {"Sounds/Chew1", "Sounds/Chew2", "Sounds/Chew3"})
        if (auto clip = eng::Resources::Load<eng::AudioClip>(name)) clips.push_back(std::move(clip));
    return clips;
}

eng::GameObject* CaterpillarRoot(eng::World& world, const char* name, bool physics) {
    eng::GameObject* root = world.CreateObject(name);
    eng::GameObject* model = BuildCaterpillarHead(world, false);
    model->transform().SetParent(&root->transform(), false);
    model->transform().SetLocalPosition(Vector3(0, -kHeadRadius, 0));
    model->transform().SetLocalScale(Vector3(kModelScale, kModelScale, kModelScale));
    auto* sound = root->AddComponent<eng::AudioSource>();
    sound->SetPlayOnAwake(false);
    sound->SetSpatialBlend(1.0f);
    if (physics) {
        // Kinematic: the script glues it to the surface, so the physics has no contact to solve.
        auto* rb = root->AddComponent<eng::Rigidbody>();
        rb->SetMass(5);
        rb->SetIsKinematic(true);
        rb->SetUseGravity(false);
        root->AddComponent<eng::SphereCollider>()->SetRadius(kHeadRadius);
    }
    return root;
}

eng::GameObject* BuildCaterpillar(eng::World& world) {
    eng::GameObject* root = CaterpillarRoot(world, "GoodyCaterpillar", true);
    auto* script = root->AddComponent<game::CatepillarScript>();
    script->pSegDist = kSegmentSpacing;
    script->pRideHeight = kHeadRadius;
    script->pChompSounds = ChewSounds();
    return root;
}

eng::GameObject* BuildBaddyCaterpillar(eng::World& world) {
    eng::GameObject* root = CaterpillarRoot(world, "BaddyCaterpillar", false);
    auto* script = root->AddComponent<game::BaddyCaterpillarScript>();
    script->pSegDist = kSegmentSpacing;
    script->pChompSounds = ChewSounds();
    return root;
}

// A segment stands on its trail point, turned as the scripts turn it; its ring is built turned back
// so that it faces along the trail with its feet on the surface below the point. The turn, offset
// and size are baked into one mesh, so a segment is a single object.
std::shared_ptr<eng::Mesh> SegmentMesh(eng::World& world) {
    static std::shared_ptr<eng::Mesh> baked;
    if (baked) return baked;
    eng::GameObject* ring = BuildCaterpillarSegment(world);
    const auto* filter = ring->GetComponent<eng::MeshFilter>();
    const std::shared_ptr<eng::Mesh> source = filter ? filter->sharedMesh() : nullptr;
    world.Destroy(ring);
    if (!source) return nullptr;
    const Quaternion unturn = Quaternion::Inverse(Quaternion::Euler(
        game::SegmentTrail::kModelTurnX, game::SegmentTrail::kModelTurnY, game::SegmentTrail::kModelTurnZ));
    const Vector3 offset(0, -kHeadRadius, 0);
    std::vector<Vector3> vertices, normals;
    for (const Vector3& v : source->vertices())
        vertices.push_back(unturn * (v * kModelScale + offset));
    for (const Vector3& n : source->normals())
        normals.push_back(unturn * n);
    baked = std::make_shared<eng::Mesh>();
    baked->name = "Caterpillar/segment";
    baked->SetVertices(std::move(vertices));
    baked->SetNormals(std::move(normals));
    baked->SetUVs(source->uv());
    // Each ring darkens towards its ends along the trail, so where one overlaps the next a crease
    // shows and the body reads as rings, not as one tube.
    std::vector<eng::Color32> colours = source->colors32();
    const auto& from = source->vertices();
    for (std::size_t i = 0; i < colours.size() && i < from.size(); ++i) {
        const float along = std::min(std::abs(from[i].z) / kRingHalfLength, 1.0f);
        eng::Color c = colours[i];
        const float shade = 1 - 0.5f * along * along;
        colours[i] = eng::Color32(eng::Color(c.r * shade, c.g * shade, c.b * shade, c.a));
    }
    baked->SetColors(std::move(colours));
    baked->SetTriangles(source->triangles());
    baked->RecalculateBounds();
    return baked;
}

eng::GameObject* BuildSegment(eng::World& world) {
    eng::GameObject* root = world.CreateObject("CaterpillarSegment");
    root->AddComponent<eng::MeshFilter>()->SetSharedMesh(SegmentMesh(world));
    // The game dresses segments in the head's material; the test caterpillar's keep this one.
    auto material = std::make_shared<eng::Material>(eng::ShaderKind::Lit, "Caterpillar");
    material->SetColor(game::CreatureSkin::kCaterpillarBody);
    root->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(material);
    return root;
}

eng::GameObject* BuildTestCaterpillar(eng::World& world) {
    eng::GameObject* root = CaterpillarRoot(world, "TestCaterpillar", true);
    auto* script = root->AddComponent<game::CatepillarNoGoodyScript>();
    script->pSegDist = kSegmentSpacing;
    script->pRideHeight = kHeadRadius;
    script->pChompSounds = ChewSounds();
    script->pSegObj = eng::Resources::Load<eng::Prefab>("Prefabs/CaterpillarSegmentPrefab");
    script->pMunchHole = eng::Resources::Load<eng::Prefab>("Prefabs/MunchHolePrefab");
    return root;
}

eng::GameObject* BuildLocalPupa(eng::World& world) {
    // Still: it needs no body of its own.
    eng::GameObject* root = BuildPupa(world, false);
    root->SetName("GoodyPupa");
    auto* script = root->AddComponent<game::PupaScript>();
    for (int shape = 1; shape <= kWingShapes; ++shape)
        script->pWingButs[static_cast<std::size_t>(shape - 1)] = MakeWingButton(shape);
    script->pLeaf = MakeIcon("leaf");
    script->pUpvotes = MakeIcon("upvote");
    return root;
}

eng::GameObject* BuildBaddyPupa(eng::World& world) {
    eng::GameObject* root = BuildPupa(world, false);
    root->SetName("BaddyPupa");
    root->AddComponent<game::BaddyPupaScript>();
    return root;
}

void Replace(const char* path, eng::GameObject* (*build)(eng::World&)) {
    eng::Resources::Forget(path);
    eng::Resources::RegisterPrefab(path, build);
}

// Whether (x, z) lies inside the triangle a, b, c seen from above.
bool Inside(float x, float z, const Vector3& a, const Vector3& b, const Vector3& c) {
    const auto side = [&](const Vector3& p, const Vector3& q) {
        return (q.x - p.x) * (z - p.z) - (q.z - p.z) * (x - p.x);
    };
    const float s1 = side(a, b), s2 = side(b, c), s3 = side(c, a);
    return (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
}

}  // namespace

std::shared_ptr<eng::Texture2D> MakeWingButton(int shape) {
    constexpr int kSize = kIconSize;
    const auto meshes = MakeWingMeshes(shape);
    const Vector3 hinges[4] = {{-kFrontHingeX, 0, kFrontHingeZ},
                               {-kRearHingeX, 0, kRearHingeZ},
                               {kFrontHingeX, 0, kFrontHingeZ},
                               {kRearHingeX, 0, kRearHingeZ}};
    // Every wing triangle from above, in the butterfly's own axes.
    std::vector<std::array<Vector3, 3>> triangles;
    float reach = 0.1f;
    for (std::size_t part = 0; part < meshes.size(); ++part) {
        const auto& v = meshes[part]->vertices();
        const std::vector<std::uint32_t> t = meshes[part]->triangles();
        for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
            std::array<Vector3, 3> tri = {v[t[i]] + hinges[part], v[t[i + 1]] + hinges[part],
                                          v[t[i + 2]] + hinges[part]};
            for (const Vector3& p : tri)
                reach = std::max({reach, std::abs(p.x), std::abs(p.z)});
            triangles.push_back(tri);
        }
    }
    auto texture = std::make_shared<eng::Texture2D>(kSize, kSize, false);
    const eng::Color disc(0.96f, 0.93f, 0.82f, 1), rim(0.36f, 0.60f, 0.22f, 1), wing(0.85f, 0.45f, 0.15f, 1);
    const float c = (kSize - 1) * 0.5f;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float dx = static_cast<float>(x) - c, dy = static_cast<float>(y) - c;
            const float r = std::sqrt(dx * dx + dy * dy);
            eng::Color colour(0, 0, 0, 0);
            if (r <= c) colour = r > c - kIconStroke ? rim : disc;
            // The butterfly fills 80 % of the disc, head up.
            const float wx = dx / (0.8f * c) * reach, wz = dy / (0.8f * c) * reach;
            if (r <= c - kIconStroke)
                for (const auto& tri : triangles)
                    if (Inside(wx, wz, tri[0], tri[1], tri[2])) {
                        colour = wing;
                        break;
                    }
            texture->SetPixel(x, y, colour);
        }
    texture->Apply();
    return texture;
}

void RegisterLifeCycleTemplates() {
    Replace("Prefabs/CaterpillarPrefab", BuildCaterpillar);
    Replace("Prefabs/BaddyCaterpillarPrefab", BuildBaddyCaterpillar);
    Replace("Prefabs/CaterpillarSegmentPrefab", BuildSegment);
    Replace("Prefabs/PupaPrefab", BuildLocalPupa);
    Replace("Prefabs/BaddyPupaPrefab", BuildBaddyPupa);
    Replace(kTestCaterpillarPrefab, BuildTestCaterpillar);
}

}  // namespace content
