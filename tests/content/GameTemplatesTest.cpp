// The game's templates wear the art: both butterflies carry the art model's parts (wing meshes of
// shape 1, the wing picture on their materials), the local one keeps the flight's body and one
// wing beat per ping-pong cycle, and the game core's wing shapes and room pictures are the art's.
#include <gtest/gtest.h>

#include <string>

#include "content/Scenes.h"
#include "content/plain/GameScenes.h"
#include "content/plain/PlainPrefabs.h"
#include "content/textures/Icons.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "game/core/GameScript.h"
#include "game/net/MUSScript.h"
#include "game/paint/Paint3D.h"
#include "game/player/ButterflyScript.h"
#include "game/remote/BaddyButterflyScript.h"
#include "tests/game/GameFixture.h"

namespace content {
namespace {

// Creates the butterfly templates in a live world and compares their parts, materials, clips and
// components with the art loaded from Resources, then does the same for what the splash scene
// hands to the game core. SetUp registers the scenes before each test, and Make turns a template
// path into an object. The order of these part names matters: the splash test matches them index
// by index with the core's wing lists, while the other tests only look them up by name.
constexpr const char* kWingParts[] = {"leftwing", "leftwingrear", "rightwing", "rightwingrear"};

class GameTemplatesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Log::SetQuiet(true);
        Reset();
        // Prefs kept in memory leave a player's saved settings unread and unchanged.
        eng::Prefs::OpenInMemory();
        RegisterScenes();
    }
    void TearDown() override {
        Reset();
        eng::Prefs::Close();
    }
    static void Reset() { ResetGameState(); }
    // Gives null when the path loads no template, so callers assert the result before they use it.
    static eng::GameObject* Make(const char* path) {
        const auto prefab = eng::Resources::Load<eng::Prefab>(path);
        return prefab ? eng::World::Get().Instantiate(*prefab) : nullptr;
    }
    // Compares times with exact float equality: an event a hair before the clip's end is not
    // counted when the caller passes clip.length().
    static int FlapsAt(const eng::AnimationClip& clip, float time) {
        int n = 0;
        for (const eng::ClipEvent& e : clip.events())
            if (e.functionName == "Flap" && e.time == time) ++n;
        return n;
    }
};

TEST_F(GameTemplatesTest, BothButterfliesCarryTheArtModelsParts) {
    struct Case {
        const char* path;
        bool local;
    };
    // One body serves both templates; the local flag picks the expectations that differ, which are
    // the beat events, the scripts and the physics.
    for (const Case c :
         {Case{"Prefabs/ButterflyPrefab", true}, Case{"Prefabs/BaddyButterflyPrefab", false}}) {
        SCOPED_TRACE(c.path);
        eng::GameObject* butterfly = Make(c.path);
        ASSERT_NE(butterfly, nullptr);
        for (const char* part : kWingParts) {
            SCOPED_TRACE(part);
            eng::Transform* wing = butterfly->transform().Find(part);
            ASSERT_NE(wing, nullptr);
            // The wing must hang directly from the root, with no object in between.
            EXPECT_EQ(wing->parent(), &butterfly->transform());
            const auto art = eng::Resources::Load<eng::Mesh>(std::string("Meshes/Wing1/") + part);
            auto* filter = wing->gameObject().GetComponent<eng::MeshFilter>();
            ASSERT_TRUE(art && filter && filter->sharedMesh());
            // Name and vertex count are compared, not the pointer, so a template may carry its own
            // copy of the mesh.
            EXPECT_EQ(filter->sharedMesh()->name, art->name);
            EXPECT_EQ(filter->sharedMesh()->vertices().size(), art->vertices().size());
            auto* renderer = wing->gameObject().GetComponent<eng::MeshRenderer>();
            ASSERT_TRUE(renderer && renderer->sharedMaterial());
            EXPECT_EQ(renderer->sharedMaterial()->name, "Butterfly wing");
        }
        // Two nested objects share this name: the outer one carries the height offset checked
        // below, the inner one the renderer.
        eng::Transform* body = butterfly->transform().Find("butterflybody/butterflybody");
        ASSERT_NE(body, nullptr);
        auto* renderer = body->gameObject().GetComponent<eng::MeshRenderer>();
        ASSERT_TRUE(renderer && renderer->sharedMaterial());
        const auto& material = *renderer->sharedMaterial();
        // The first letter is left out so that both "Butterfly" and "butterfly" match.
        EXPECT_NE(material.name.find("utterfly"), std::string::npos);
        const auto picture = material.mainTexture();
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->width(), 256);
        EXPECT_EQ(picture->height(), 256);

        // One beat per ping-pong cycle, at the clip's end, and only where it pushes something.
        auto* wings = butterfly->GetComponent<eng::Animation>();
        ASSERT_NE(wings, nullptr);
        for (const char* beat : {"flap1", "flaprise"}) {
            const eng::AnimationClip* clip = wings->GetClip(beat);
            ASSERT_NE(clip, nullptr) << beat;
            EXPECT_EQ(FlapsAt(*clip, clip->length()), c.local ? 1 : 0) << beat;
            // The total catches what the line above misses: an additional event halfway through
            // the clip would still leave one Flap at the end, but makes two events.
            EXPECT_EQ(static_cast<int>(clip->events().size()), c.local ? 1 : 0) << beat;
        }
        if (c.local) {
            EXPECT_NE(butterfly->GetComponent<game::ButterflyScript>(), nullptr);
            auto* rb = butterfly->GetComponent<eng::Rigidbody>();
            auto* sphere = butterfly->GetComponent<eng::SphereCollider>();
            ASSERT_TRUE(rb && sphere);
            EXPECT_EQ(rb->mass(), 10);
            EXPECT_EQ(sphere->radius(), 2.25f);
            // The model hangs 1.25 below the sphere's centre.
            EXPECT_FLOAT_EQ(butterfly->transform().Find("butterflybody")->localPosition().y, -1.25f);
        } else {
            auto* remote = butterfly->GetComponent<game::BaddyButterflyScript>();
            ASSERT_NE(remote, nullptr);
            // Not white until the owner's picture comes: the art model's colours are its picture.
            ASSERT_NE(remote->pTexture, nullptr);
            // Compares pixel contents, so the remote may own a separate texture. EXPECT_TRUE with
            // == keeps a failure from printing all 65536 pixels of a 256x256 picture.
            EXPECT_TRUE(remote->pTexture->pixels32() == picture->pixels32());
            // Only the local butterfly has a physics body.
            EXPECT_EQ(butterfly->GetComponent<eng::Rigidbody>(), nullptr);
        }
    }
}

// F12 on the real butterfly: the overlay carries the stamp picture and the shutter sounds.
TEST_F(GameTemplatesTest, ThePhotoShowsTheStampAndPlaysTheShutter) {
    eng::GameObject* butterfly = Make("Prefabs/ButterflyPrefab");
    ASSERT_NE(butterfly, nullptr);
    auto* paint = butterfly->GetComponent<game::Paint3D>();
    ASSERT_NE(paint, nullptr);
    ASSERT_NE(paint->pStampPhotoTexture, nullptr);
    EXPECT_EQ(paint->pStampPhotoTexture->width(), kPhotoStampWidth);
    ASSERT_NE(paint->pPhotoAudio, nullptr);
    EXPECT_EQ(paint->pPhotoAudio->name(), "Sounds/Shutter");
    // Set by hand, since this test loads no scene.
    game::GameScript::gModus = "butterfly";
    paint->TakePhoto();
    bool shutter = false;
    // Searches every audio source in the world, because the shutter may sound from an object other
    // than the butterfly. Both the clip and the playing state must match on the same source.
    for (auto* source : eng::World::Get().FindObjectsOfType<eng::AudioSource>())
        shutter = shutter || (source->clip() == paint->pPhotoAudio && source->isPlaying());
    EXPECT_TRUE(shutter);
    EXPECT_TRUE(game::Paint3D::gPhoto);
}

TEST_F(GameTemplatesTest, TheCoreWearsTheArtsWingShapesAndTheTitleItsRoomPictures) {
    // A fixed step of 1/60 second makes the frame below independent of the machine's speed.
    eng::Time::SetFixedFrameTime(1.0f / 60);
    eng::World::Get().LoadScene("splash");
    // The core's gThis is looked at only after the scene has been loaded and has run one frame.
    eng::World::Get().Frame();
    ASSERT_NE(game::GameScript::gThis, nullptr);
    for (int shape = 1; shape <= 5; ++shape) {
        // Shapes count from 1 and the core's lists from 0, so shape 5 is read from pW[4] and
        // compared with the meshes under "Meshes/Wing5/".
        const auto& list = game::GameScript::gThis->pW[static_cast<std::size_t>(shape - 1)];
        ASSERT_EQ(list.size(), 4u) << shape;
        for (int part = 0; part < 4; ++part) {
            const std::string path = "Meshes/Wing" + std::to_string(shape) + "/" + kWingParts[part];
            // Stricter than the template test: the core must hold the very mesh that Resources
            // returns, not one with the same name and size.
            EXPECT_EQ(list[static_cast<std::size_t>(part)], eng::Resources::Load<eng::Mesh>(path)) << path;
        }
    }
    // The order is part of the check: folder i must match entry i of RoomPictures().
    const char* folders[] = {"OldSycamore", "GoldenPond", "JardinDeNuit"};
    const auto pictures = RoomPictures();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pictures[static_cast<std::size_t>(i)],
                  eng::Resources::Load<eng::Texture2D>(std::string("Textures/Rooms/") + folders[i]))
            << folders[i];
}

}  // namespace
}  // namespace content
