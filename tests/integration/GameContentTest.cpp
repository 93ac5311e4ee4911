// What the game's code relies on in its scenes and templates: the persistent core of "splash", the
// butterfly's wing parts, the flower templates' parts, and in each garden the named objects and a
// terrain builder that turns exactly the plants inside the world tile into flowers or colliders.
#include <gtest/gtest.h>

#include "content/plain/GameScenes.h"
#include "content/plain/PlainPrefabs.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainData.h"
#include "game/core/GameScript.h"
#include "game/core/GameTile.h"
#include "game/items/FlowerScript.h"
#include "game/net/MUSScript.h"
#include "game/terrain/TerrainAddColliders.h"
#include "game/terrain/TerrainAddGOS.h"
#include "tests/game/GameFixture.h"

namespace {

using game::GameScript;
using game::MUSScript;

// Loads the registered scenes and instantiates templates inside the test process, then checks them
// by object name, tag and component. The world, the preferences and the statics of GameScript and
// MUSScript are shared by the whole process, so state is reset before and after a test. Both SetUp
// and each pass over a garden reset first, then register the scenes and set the frame time, and
// only then load a scene. Nothing runs in the background: a loaded scene advances only as far as
// Frames steps it.
class GameContentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Log::SetQuiet(true);
        Reset();
        eng::Prefs::OpenInMemory();
        // A fixed step makes game time independent of the machine: Frames(3) is always 3/60 = 0.05
        // s.
        eng::Time::SetFixedFrameTime(1.0f / 60);
        content::RegisterGameScenes();
    }
    void TearDown() override {
        Reset();
        eng::Prefs::Close();
    }
    static void Reset() { ResetGameState(); }
    static eng::World& world() { return eng::World::Get(); }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world().Frame();
    }
    // A flower as the butterfly and the caterpillar find it.
    static void ExpectFlowerParts(eng::GameObject& flower) {
        EXPECT_TRUE(flower.CompareTag("flower")) << flower.name();
        EXPECT_NE(flower.GetComponent<game::FlowerScript>(), nullptr);
        EXPECT_NE(flower.GetComponent<eng::Collider>(), nullptr);
        eng::Transform* nectar = flower.transform().Find("Nectar");
        // A failed ASSERT leaves only this helper, not the test that called it; it stops the lines
        // below from going through a null pointer.
        ASSERT_NE(nectar, nullptr);
        EXPECT_TRUE(nectar->gameObject().CompareTag("nectar"));
        auto* trigger = nectar->gameObject().GetComponent<eng::Collider>();
        ASSERT_NE(trigger, nullptr);
        EXPECT_TRUE(trigger->isTrigger());
        // The flower's script must sit exactly one level above the nectar trigger, so that code
        // holding the trigger can reach it through the parent.
        EXPECT_NE(nectar->parent()->gameObject().GetComponent<game::FlowerScript>(), nullptr);
    }
};

TEST_F(GameContentTest, SplashMakesThePersistentCoreWithItsWingShapes) {
    world().LoadScene("splash");
    Frames(2);
    EXPECT_EQ(world().activeSceneName(), "titles");
    // "titles" is already the active scene here, so finding the core also shows that it outlived
    // the change of scene.
    eng::GameObject* core = world().Find("GameCore");
    ASSERT_NE(core, nullptr);
    ASSERT_EQ(GameScript::gThis, core->GetComponent<GameScript>());
    EXPECT_EQ(MUSScript::gMUS, core->GetComponent<MUSScript>());
    for (const auto& shape : GameScript::gThis->pW) {
        // Guards the indexing below: each shape needs a mesh for each of the four wing parts, at
        // indices 0 to 3.
        ASSERT_GE(shape.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_NE(shape[i], nullptr);
    }
    EXPECT_NE(GameScript::gGUISkin, nullptr);
    ASSERT_NE(GameScript::gButterflyPrefab, nullptr);

    eng::GameObject* butterfly = world().Instantiate(*GameScript::gButterflyPrefab);
    // The meshes are matched to the parts by these exact names, at any depth below the butterfly.
    for (const char* part : {"leftwing", "leftwingrear", "rightwing", "rightwingrear"}) {
        bool found = false;
        for (auto* filter : butterfly->GetComponentsInChildren<eng::MeshFilter>())
            found = found || filter->gameObject().name() == part;
        EXPECT_TRUE(found) << part;
    }
    // Wing shapes are numbered from one here but stored from zero: shape 4 is pW[3], and its last
    // mesh, index 3, belongs to "rightwingrear". The loop above has already checked that a part of
    // that name exists, without which nothing would be compared.
    GameScript::WingChange(4, *butterfly);
    for (auto* filter : butterfly->GetComponentsInChildren<eng::MeshFilter>())
        if (filter->gameObject().name() == "rightwingrear") {
            EXPECT_EQ(filter->sharedMesh(), GameScript::gThis->pW[3][3]);
        }
}

TEST_F(GameContentTest, FlowerTemplatesCarryTheGameParts) {
    for (int kind = 0; kind < content::kFlowerKinds; ++kind)
        ExpectFlowerParts(*world().Instantiate(*content::FlowerTemplate(kind)));
    // The look is a bare object with nothing but a name, so each part found on the finished daisy
    // must have been added by MakeFlowerTemplate.
    auto look = std::make_shared<eng::Prefab>("Look", [](eng::World& w) { return w.CreateObject("Daisy"); });
    content::FlowerShape shape;
    shape.nectar = 40;
    eng::GameObject* daisy = world().Instantiate(*content::MakeFlowerTemplate("Prefabs/Daisy", look, shape));
    ASSERT_NE(daisy, nullptr);
    // The instance is named after the look's object, not after the template's path
    // "Prefabs/Daisy".
    EXPECT_EQ(daisy->name(), "Daisy");
    ExpectFlowerParts(*daisy);
    EXPECT_FLOAT_EQ(daisy->GetComponent<game::FlowerScript>()->pNectar, 40);
}

TEST_F(GameContentTest, EachGardenBuildsItsSolidPlantsAndGoesOnline) {
    struct Case {
        const char* scene;
        // True where the terrain turns its solid plants into flowers (TerrainAddGOS), false where
        // it only gives them colliders (TerrainAddColliders).
        bool flowers;
    };
    for (const Case& c :
         {Case{"Old Sycamore", true}, Case{"Golden Pond", false}, Case{"Jardin de Nuit", true}}) {
        SCOPED_TRACE(c.scene);
        Reset();
        content::RegisterGameScenes();
        eng::Time::SetFixedFrameTime(1.0f / 60);
        // The gardens are loaded directly, without going through "splash", so the test supplies a
        // core with just the connection script. It has to be marked persistent before LoadScene,
        // or the load would take it away.
        eng::GameObject* core = world().CreateObject("Core");
        core->AddComponent<MUSScript>();
        world().DontDestroyOnLoad(core);
        // A loopback address where no room service is expected, set before the load because the
        // garden starts connecting by itself; the last check of the loop sees that attempt.
        MUSScript::pServer = "127.0.0.1:1";
        world().LoadScene(c.scene);
        Frames(3);

        eng::Camera* camera = eng::Camera::main();
        ASSERT_NE(camera, nullptr);
        EXPECT_EQ(camera->gameObject().name(), "Main Camera");
        eng::GameObject* sun = world().Find("Directional light");
        ASSERT_NE(sun, nullptr);
        EXPECT_NE(sun->GetComponent<eng::Light>(), nullptr);
        eng::GameObject* spawns = world().Find("Spawns");
        ASSERT_NE(spawns, nullptr);
        EXPECT_GE(spawns->transform().childCount(), 2);
        EXPECT_NE(world().FindObjectOfType<game::GameTile>(), nullptr);

        eng::GameObject* terrain = world().Find("Terrain");
        ASSERT_NE(terrain, nullptr);
        auto data = terrain->GetComponent<eng::Terrain>()->terrainData();
        // Counts the plants with the same predicate the game uses, so the expected number follows
        // the terrain data and needs no update when plants are moved.
        int solid = 0, outside = 0;
        for (const auto& plant : data->treeInstances()) {
            const eng::Vector3 at = data->TreeWorldPosition(plant, terrain->transform().position());
            (game::GameTile::IsSolidTree(at) ? solid : outside)++;
        }
        // Both kinds must be present in quantity; with no plants inside or none outside, the
        // comparison with the built objects would prove little.
        EXPECT_GT(solid, 10);
        EXPECT_GT(outside, 10);  // the border stays plain terrain plants
        auto* gos = terrain->GetComponent<game::TerrainAddGOS>();
        auto* colliders = terrain->GetComponent<game::TerrainAddColliders>();
        EXPECT_EQ(gos != nullptr, c.flowers);
        EXPECT_EQ(colliders != nullptr, !c.flowers);
        // The two checks above expect exactly one builder per garden, and the list is taken from
        // whichever is there.
        const auto& built = gos ? gos->built() : colliders->built();
        // With 30 solid plants, say, 30 objects must be built, and the scene must hold 30 flower
        // scripts in a flower garden or 0 in the other kind.
        EXPECT_EQ(static_cast<int>(built.size()), solid);
        EXPECT_EQ(static_cast<int>(world().FindObjectsOfType<game::FlowerScript>().size()),
                  c.flowers ? solid : 0);
        for (const auto& made : built) {
            ASSERT_TRUE(made);
            // Equal counts could still hide a wrong choice of plants, so each built object's own
            // position is tested against the tile too.
            EXPECT_TRUE(game::GameTile::IsSolidTree(made->transform().position()));
            if (!c.flowers) {
                EXPECT_NE(made->GetComponent<eng::MeshCollider>()->sharedMesh(), nullptr);
            }
        }
        EXPECT_EQ(MUSScript::STATE_CURRENT, "connecting");
    }
}

}  // namespace
