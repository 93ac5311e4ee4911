// Tests of content/models: the part, clip and material names the game finds its way by, the
// template and sound paths it loads, and that every clip's tracks reach a real part.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "content/gardens/Gardens.h"
#include "content/models/ButterflyModel.h"
#include "content/models/FrogModel.h"
#include "content/models/PlantModels.h"
#include "content/tools/LevelRecipe.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/LineRenderer.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/GUISkin.h"

namespace content {
namespace {

using eng::GameObject;
using eng::Transform;

// Every test builds templates from the registered resources, as the game does.
class ModelsTest : public ::testing::Test {
  protected:
    // Templates are registered anew for each test, after both resets, so objects and loaded
    // resources from an earlier test cannot satisfy a lookup in this one.
    void SetUp() override {
        eng::World::Reset();
        eng::Resources::Reset();
        RegisterGardens();
    }
    void TearDown() override {
        eng::World::Reset();
        eng::Resources::Reset();
    }
    // Loads the template at this path and places one instance in the world. A missing template
    // records a failure and gives null, so callers assert the result before using it where the
    // test should stop cleanly. TearDown's world reset clears instances that a test leaves behind.
    GameObject* Make(const std::string& path) {
        const auto prefab = eng::Resources::Load<eng::Prefab>(path);
        EXPECT_TRUE(prefab) << path;
        return prefab ? eng::World::Get().Instantiate(*prefab) : nullptr;
    }
};

// The path descends from root's children with slashes between names, so
// "butterflybody/butterflybody" is a child inside a parent of the same name. Gives null when there
// is no such part.
GameObject* Part(GameObject* root, const std::string& path) {
    Transform* t = root->transform().Find(path);
    return t ? &t->gameObject() : nullptr;
}

// Each clip of `player` holds the named clips, and every track of every clip reaches a part.
void ExpectClips(const eng::Animation& player, std::initializer_list<const char*> names) {
    // The count is compared as well as the names, so a surplus clip fails too. A failed ASSERT in
    // this helper ends only the helper, and the calling test goes on.
    ASSERT_EQ(player.clipCount(), static_cast<int>(names.size()));
    for (const char* name : names) {
        const eng::AnimationClip* clip = player.GetClip(name);
        ASSERT_TRUE(clip) << name;
        // A curve with an empty path names no child and is accepted as it is. Any other path must
        // resolve below the object that carries the player, because that is where the search
        // starts.
        for (const auto& curve : clip->curves())
            EXPECT_TRUE(curve.path.empty() || player.gameObject().transform().Find(curve.path))
                << name << " moves a missing part '" << curve.path << "'";
    }
}

// Matches the event's function name exactly, case included, and stops at the first hit.
bool HasEvent(const eng::AnimationClip& clip, const std::string& function) {
    for (const auto& event : clip.events())
        if (event.functionName == function) return true;
    return false;
}

// Walks both butterfly templates through the same checks of parts, clips and pictures, then tests
// what sets them apart: only one of them carries a rigidbody.
TEST_F(ModelsTest, ButterflyHasTheNamedPartsClipsAndOneSharedWingPicture) {
    for (const char* path : {"Prefabs/ButterflyPrefab", "Prefabs/BaddyButterflyPrefab"}) {
        SCOPED_TRACE(path);
        GameObject* root = Make(path);
        ASSERT_TRUE(root);
        // There are two players: this one on the root and another on "butterflybody", each with
        // its own six clips. Clip paths are resolved from the object the player sits on.
        auto* wingPlayer = root->GetComponent<eng::Animation>();
        ASSERT_TRUE(wingPlayer);
        ExpectClips(*wingPlayer, {"flap1", "flaprise", "glidedown", "idle", "walk", "paint"});
        EXPECT_TRUE(HasEvent(*wingPlayer->GetClip("flap1"), "Flap"));
        EXPECT_TRUE(HasEvent(*wingPlayer->GetClip("flaprise"), "Flap"));

        GameObject* body = Part(root, "butterflybody");
        ASSERT_TRUE(body && body->GetComponent<eng::Animation>());
        ExpectClips(*body->GetComponent<eng::Animation>(),
                    {"bfly", "bwalk", "bidle", "beat", "begg", "bwriggle"});
        GameObject* bodyMesh = Part(root, "butterflybody/butterflybody");
        ASSERT_TRUE(bodyMesh && bodyMesh->GetComponent<eng::MeshRenderer>());
        // Taken from the body as the reference. The wings below are compared with it by identity,
        // not by content, since only the very same texture object shows a stroke on all parts at
        // once.
        const auto picture = bodyMesh->GetComponent<eng::MeshRenderer>()->sharedMaterial()->mainTexture();
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->width(), 256);

        // The painter adds colliders to every part whose name contains "wing": exactly the four wings.
        int wingParts = 0;
        // Only direct children are visited. "butterflybody" and "flamebody" do not contain "wing"
        // and are skipped, as is anything nested deeper.
        for (Transform* child : root->transform().children()) {
            GameObject& part = child->gameObject();
            if (part.name().find("wing") == std::string::npos) continue;
            ++wingParts;
            auto* renderer = part.GetComponent<eng::MeshRenderer>();
            ASSERT_TRUE(renderer && part.GetComponent<eng::MeshFilter>()) << part.name();
            // The first letter is left out of the search so that both "Butterfly" and "butterfly"
            // match.
            EXPECT_NE(renderer->sharedMaterial()->name.find("utterfly"), std::string::npos);
            EXPECT_EQ(renderer->sharedMaterial()->mainTexture(), picture)
                << "a painted stroke shows on " << part.name();
        }
        // The count catches an extra part with "wing" in its name, and the lookups after it catch
        // a renamed one. Neither check would do alone.
        EXPECT_EQ(wingParts, 4);
        for (const char* wing : {"leftwing", "leftwingrear", "rightwing", "rightwingrear"})
            EXPECT_TRUE(Part(root, wing)) << wing;

        GameObject* flame = Part(root, "flamebody");
        ASSERT_TRUE(flame && flame->GetComponent<eng::ParticleSystem>() &&
                    flame->GetComponent<eng::AudioSource>());
        // The effect must be present but silent on a fresh instance, so a template that starts its
        // particles by itself fails here.
        EXPECT_FALSE(flame->GetComponent<eng::ParticleSystem>()->isPlaying());
        EXPECT_TRUE(flame->GetComponent<eng::AudioSource>()->clip());
        ASSERT_TRUE(Part(root, "bodymesh"));
        EXPECT_TRUE(Part(root, "bodymesh")->GetComponent<eng::MeshFilter>()->sharedMesh());
    }
    // Only the local butterfly flies: mass 10, no gravity.
    auto* rb = Make("Prefabs/ButterflyPrefab")->GetComponent<eng::Rigidbody>();
    ASSERT_TRUE(rb);
    EXPECT_FLOAT_EQ(rb->mass(), 10);
    EXPECT_FALSE(rb->useGravity());
    EXPECT_FALSE(Make("Prefabs/BaddyButterflyPrefab")->GetComponent<eng::Rigidbody>());
    // Two butterflies never share a picture: painting one leaves the other alone.
    EXPECT_NE(Part(Make("Prefabs/ButterflyPrefab"), "leftwing")
                  ->GetComponent<eng::MeshRenderer>()
                  ->sharedMaterial()
                  ->mainTexture(),
              Part(Make("Prefabs/ButterflyPrefab"), "leftwing")
                  ->GetComponent<eng::MeshRenderer>()
                  ->sharedMaterial()
                  ->mainTexture());
}

// A butterfly at rest basks: the owner's and the others' model, playing "idle" as both play it (speed
// 0.1, looping), hold the wings open (less than 45 degrees up from flat) most of the time, and still
// fold them now and then.
TEST_F(ModelsTest, AtRestTheWingsLieOpenMostOfTheTime) {
    // A fixed step makes the sampling repeatable. 400 frames of 0.05 seconds are 20 seconds, and
    // at speed 0.1 the clip advances by 2 seconds in that time.
    eng::Time::SetFixedFrameTime(0.05f);
    for (const char* path : {"Prefabs/ButterflyPrefab", "Prefabs/BaddyButterflyPrefab"}) {
        SCOPED_TRACE(path);
        GameObject* root = Make(path);
        ASSERT_TRUE(root);
        auto* wings = root->GetComponent<eng::Animation>();
        ASSERT_TRUE(wings && wings->GetState("idle"));
        // Speed and wrap mode belong to this instance's state of the clip and are set before Play,
        // so that the first sampled frame already runs with them.
        wings->GetState("idle")->SetSpeed(0.1f);
        wings->GetState("idle")->SetWrapMode(eng::WrapMode::Loop);
        wings->Play("idle");
        Transform* left = root->transform().Find("leftwing");
        Transform* right = root->transform().Find("rightwing");
        ASSERT_TRUE(left && right);
        int open = 0, frames = 0;
        // The largest angle seen, needed beside the count of open frames: wings that never moved
        // from flat would satisfy the count but not the fold.
        float most = 0;
        for (; frames < 400; ++frames) {  // two rounds of the clip
            eng::World::Get().Frame();
            // The angle to the identity rotation has no sign. Wings that mirror each other
            // therefore give equal values, and both can be measured against the same limits.
            const float l = eng::Quaternion::Angle(left->localRotation(), eng::Quaternion::identity());
            const float r = eng::Quaternion::Angle(right->localRotation(), eng::Quaternion::identity());
            EXPECT_NEAR(l, r, 1) << "the wings move together";
            most = std::max(most, l);
            if (l < 45) ++open;
        }
        // The product is formed before the integer division: 400 * 6 / 10 is 240, so at least 241
        // frames must be open.
        EXPECT_GT(open, frames * 6 / 10);
        EXPECT_GT(most, 60) << "they fold up now and then";
        // Each Frame advances the whole world, so the first model is removed before the second is
        // measured.
        eng::World::Get().Destroy(root);
    }
}

// Checks the frog, the spider and the candle in turn. Each root is asserted before its parts are
// looked up, because Part dereferences it.
TEST_F(ModelsTest, HazardsHaveTheirBonesProbesClipsAndLights) {
    GameObject* frog = Make("Models/Frog");
    ASSERT_TRUE(frog);
    GameObject* neck = Part(frog, kFrogNeckPath);
    ASSERT_TRUE(neck);
    ASSERT_TRUE(neck->GetComponent<eng::LineRenderer>());
    // Exactly two points, so the line is a single straight piece between two ends.
    EXPECT_EQ(neck->GetComponent<eng::LineRenderer>()->positionCount(), 2);
    ExpectClips(*frog->GetComponent<eng::Animation>(), {"frogjump", "frogchat", "frogeat"});

    GameObject* spider = Make("Prefabs/SpiderPrefab");
    ASSERT_TRUE(spider);
    EXPECT_EQ(spider->tag(), "Spider");
    EXPECT_TRUE(spider->GetComponent<eng::Collider>() && spider->GetComponent<eng::Rigidbody>());
    ASSERT_TRUE(Part(spider, "SpiderModel"));
    ExpectClips(*Part(spider, "SpiderModel")->GetComponent<eng::Animation>(), {"Walk"});
    // Pairs a child of the spider with the world direction its forward axis should point in.
    struct Probe {
        const char* name;
        eng::Vector3 looks;
    };
    for (const Probe& probe :
         {Probe{"CheckFront", eng::Vector3::forward()}, Probe{"CheckFrontBelow", eng::Vector3::down()},
          Probe{"CheckBelow", eng::Vector3::down()}, Probe{"CheckBackBelow", eng::Vector3::down()}}) {
        GameObject* p = Part(spider, probe.name);
        ASSERT_TRUE(p) << probe.name;
        // Both vectors have length 1, so the dot product is the cosine of the angle between them.
        // Above 0.99 allows a tilt of about 8 degrees. World axes can serve as reference because
        // the spider is not turned after Make.
        EXPECT_GT(eng::Vector3::Dot(p->transform().forward(), probe.looks), 0.99f) << probe.name;
    }

    GameObject* candle = Make("Models/Candle");
    ASSERT_TRUE(candle && candle->GetComponent<eng::MeshRenderer>());
    GameObject* flame = Part(candle, "Flame");
    ASSERT_TRUE(flame && flame->GetComponent<eng::Light>());
    EXPECT_EQ(flame->GetComponent<eng::Light>()->type, eng::LightType::Point);
    ASSERT_TRUE(Part(candle, "Flame/Plane"));
    EXPECT_TRUE(Part(candle, "Flame/Plane")->GetComponent<eng::MeshRenderer>());
}

TEST_F(ModelsTest, ItemsHaveTheChildrenTheGameLooksFor) {
    GameObject* pickup = Make("Prefabs/PickUpPrefab");
    ASSERT_TRUE(pickup && Part(pickup, "icon"));
    // Asks for the colour property itself, whatever its value, on the material of the icon child
    // rather than of the root.
    EXPECT_TRUE(
        Part(pickup, "icon")->GetComponent<eng::MeshRenderer>()->sharedMaterial()->HasColor("_TintColor"));
    GameObject* checkpoint = Make("Prefabs/CheckPointPrefab");
    ASSERT_TRUE(checkpoint);
    for (const char* child : {"Inner", "Outer", "Time"})
        EXPECT_TRUE(Part(checkpoint, child)) << child;
    // The renderer is looked up on the root alone, so a template that draws only through a child
    // fails.
    for (const char* path :
         {"Prefabs/CaterpillarPrefab", "Prefabs/BaddyCaterpillarPrefab", "Prefabs/CaterpillarSegmentPrefab",
          "Prefabs/MunchHolePrefab", "Prefabs/PupaPrefab", "Prefabs/BaddyPupaPrefab", "Prefabs/LeafPrefab"}) {
        GameObject* item = Make(path);
        ASSERT_TRUE(item) << path;
        EXPECT_TRUE(item->GetComponent<eng::MeshRenderer>()) << path << " draws on its root";
    }
    EXPECT_TRUE(Make("Prefabs/CaterpillarPrefab")->GetComponent<eng::AudioSource>());
    // The fireworks burst ends by itself.
    GameObject* fireworks = Make("Prefabs/FireworkPrefab");
    ASSERT_TRUE(fireworks && fireworks->GetComponent<eng::ParticleSystem>());
    EXPECT_FALSE(fireworks->GetComponent<eng::ParticleSystem>()->settings().looping);
}

// Goes through the plant kinds of each garden's recipe rather than a fixed list, so a kind added
// to a recipe without a registered template fails here without any change to the test.
TEST_F(ModelsTest, EveryPlantKindOfEveryGardenHasATemplate) {
    for (Garden garden : kGardens)
        for (const PlantKind& kind : LevelRecipe(garden).PlantKinds()) {
            SCOPED_TRACE(kind.prefab);
            GameObject* plant = Make(kind.prefab);
            ASSERT_TRUE(plant);
            // Children are searched as well, because a plant may be drawn by several parts with
            // nothing on its root.
            EXPECT_FALSE(plant->GetComponentsInChildren<eng::MeshRenderer>().empty());
        }
    // The sycamore can be landed on, and its leaves are see-through where the picture is.
    GameObject* tree = Make("Plants/OldSycamore/Sycamore");
    // Adds the truth of each comparison as 0 or 1, so colliders with other tags do not count.
    int treeColliders = 0;
    for (auto* collider : tree->GetComponentsInChildren<eng::Collider>())
        treeColliders += collider->gameObject().tag() == "Tree";
    EXPECT_EQ(treeColliders, 2);
    ASSERT_TRUE(Part(tree, "Sycamore leaves"));
    const auto leaves =
        Part(tree, "Sycamore leaves")->GetComponent<eng::MeshRenderer>()->sharedMaterial()->mainTexture();
    ASSERT_TRUE(leaves);
    // Counts pixels with an alpha of 0 to 12 out of 255, about 5 percent or less. More than a
    // tenth of the picture must be this clear.
    int clear = 0;
    for (const auto& p : leaves->pixels32())
        clear += p.a < 13;
    EXPECT_GT(clear, static_cast<int>(leaves->pixels32().size()) / 10);
}

// What is wrong, if anything, with a mesh the view draws one-sided: a triangle wound inward (the
// view would leave out its outside) or an edge without a neighbour running the other way (a hole
// the camera would see through). Corners count as one within a thousandth of a unit.
std::string OneSidedFault(const eng::Mesh& mesh) {
    const auto& v = mesh.vertices();
    const auto& n = mesh.normals();
    const std::vector<std::uint32_t> t = mesh.triangles();
    // Directed edges, three for each triangle, in the order in which its corners are wound.
    std::vector<std::pair<eng::Vector3, eng::Vector3>> edges;
    // Comparing i + 2 with the size avoids subtracting from an unsigned number, so a mesh without
    // triangles skips the loop and comes out as faultless.
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        const eng::Vector3 a = v[t[i]], b = v[t[i + 1]], c = v[t[i + 2]];
        // The cross product points to the side from which the corners run anticlockwise in a
        // right-handed view: (0,0,0), (1,0,0), (0,1,0) gives (0,0,1). It must agree with the sum
        // of the corner normals. A triangle without area gives zero and is reported as well.
        const eng::Vector3 facing = eng::Vector3::Cross(b - a, c - a);
        if (eng::Vector3::Dot(facing, n[t[i]] + n[t[i + 1]] + n[t[i + 2]]) <= 0)
            return "triangle " + std::to_string(i / 3) + " faces inward";
        // Two neighbours wound alike cross their shared edge in opposite directions, one as a to b
        // and the other as b to a. That is why the direction is kept.
        edges.insert(edges.end(), {{a, b}, {b, c}, {c, a}});
    }
    // Positions are compared instead of vertex indices, because one corner may be stored several
    // times with different normals or texture coordinates. The limit is squared: 1e-6 stands for a
    // distance of 0.001.
    const auto near = [](const eng::Vector3& p, const eng::Vector3& q) { return (p - q).sqrMagnitude() < 1e-6f; };
    // Each edge is searched for among all of them, so the work grows with the square of the mesh:
    // 100 triangles have 300 edges and need up to 90,000 comparisons. The first edge without a
    // partner ends the search.
    for (const auto& [from, to] : edges)
        if (std::none_of(edges.begin(), edges.end(),
                         [&](const auto& e) { return near(e.first, to) && near(e.second, from); }))
            return "an open edge at (" + std::to_string(from.x) + ", " + std::to_string(from.y) + ", " +
                   std::to_string(from.z) + ")";
    // An empty text means no fault, and the caller compares with it so that a failure prints the
    // reason.
    return "";
}

// Parts drawn one-sided are closed and wound outward, so culling leaves out only what faces away;
// and no part of any plant carries triangles with two corners in one place.
TEST_F(ModelsTest, OneSidedPartsAreClosedAndWoundOutward) {
    std::vector<std::string> paths = {"Models/Candle"};
    for (Garden garden : kGardens)
        for (const PlantKind& kind : LevelRecipe(garden).PlantKinds())
            paths.push_back(kind.prefab);
    // Counts the parts that really went through the closed mesh check. The minimum at the end
    // keeps the test from passing merely because every material became two-sided.
    int oneSided = 0;
    for (const std::string& path : paths) {
        GameObject* model = Make(path);
        ASSERT_TRUE(model) << path;
        for (auto* renderer : model->GetComponentsInChildren<eng::MeshRenderer>()) {
            auto* filter = renderer->gameObject().GetComponent<eng::MeshFilter>();
            // A renderer without a mesh filter, or with a filter that holds no mesh, has no
            // triangles to check.
            if (!filter || !filter->sharedMesh()) continue;
            const eng::Mesh& mesh = *filter->sharedMesh();
            SCOPED_TRACE(path + ": " + mesh.name);
            const auto& v = mesh.vertices();
            const std::vector<std::uint32_t> t = mesh.triangles();
            // Compares corners 0 and 1, 1 and 2, then 2 and 0, with the remainder closing the
            // round. The squared limit 1e-10 is a distance of 0.00001. This runs before the
            // two-sided parts are skipped, so it covers them too.
            for (std::size_t i = 0; i + 2 < t.size(); i += 3)
                for (int k = 0; k < 3; ++k)
                    EXPECT_GE((v[t[i + k]] - v[t[i + (k + 1) % 3]]).sqrMagnitude(), 1e-10f)
                        << "triangle " << i / 3 << " has two corners in one place";
            // Two-sided parts may be open sheets, since both faces are drawn and no hole can
            // appear from culling.
            if (renderer->sharedMaterial()->twoSided()) continue;
            ++oneSided;
            EXPECT_EQ(OneSidedFault(mesh), "");
        }
    }
    // Bushes, flower balls, bark, reed heads and the candle.
    EXPECT_GE(oneSided, 9);
}

TEST_F(ModelsTest, TheWingMeshListsSoundsAndSkinAreRegistered) {
    // Five shapes with four parts each make 20 meshes, under paths such as
    // "Meshes/Wing1/leftwing".
    for (int shape = 1; shape <= 5; ++shape)
        for (const char* part : {"leftwing", "leftwingrear", "rightwing", "rightwingrear"})
            EXPECT_TRUE(eng::Resources::Load<eng::Mesh>("Meshes/Wing" + std::to_string(shape) + "/" + part))
                << shape << part;
    // Loading by the full path and the expected type is the check here. The sounds are not played.
    for (const char* sound :
         {"Sounds/CheekyAccept", "Sounds/CheekyGiven", "Sounds/Upvote", "Sounds/Burn", "Sounds/Tinkles"})
        EXPECT_TRUE(eng::Resources::Load<eng::AudioClip>(sound)) << sound;
    const auto skin = eng::Resources::Load<eng::GUISkin>("BSkin");
    ASSERT_TRUE(skin);
    for (const char* style :
         {"big", "formz", "menu", "small_buttontxtcenter", "button", "label", "box", "textfield"})
        EXPECT_TRUE(skin->FindStyle(style)) << style;
    // The default skin's sliders are flat colour boxes; the game's skin draws its own.
    for (const char* style : {"horizontalslider", "horizontalsliderthumb"}) {
        // Asserted before use, because the backgrounds below are read through this pointer. Both
        // the normal and the active state need a picture of their own.
        const eng::GUIStyle* found = skin->FindStyle(style);
        ASSERT_TRUE(found) << style;
        EXPECT_TRUE(found->normal.background) << style;
        EXPECT_TRUE(found->active.background) << style;
    }
    // Only the registration of the scene names is tested, and no scene is loaded. The model viewer
    // goes by its constant, the gardens by their spelled-out names.
    for (const char* scene : {"Old Sycamore", "Golden Pond", "Jardin de Nuit", kModelViewerScene})
        EXPECT_TRUE(eng::World::HasScene(scene)) << scene;
}

}  // namespace
}  // namespace content
