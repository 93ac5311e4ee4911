// Tests of content/gardens/PlayableGardens: loaded the way the game loads a level, each art garden
// sets the world tile, builds exactly the plants inside it (flowers with the game's flower parts,
// or colliders in Golden Pond) and then goes online.
#include <gtest/gtest.h>

#include "content/Scenes.h"
#include "content/gardens/PlayableGardens.h"
#include "content/testscenes/SnakeToy.h"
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
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainData.h"
#include "game/core/GameScript.h"
#include "game/core/GameTile.h"
#include "game/items/FlowerScript.h"
#include "game/items/SnakeOldSkool.h"
#include "game/net/MUSScript.h"
#include "game/terrain/TerrainAddColliders.h"
#include "game/terrain/TerrainAddGOS.h"
#include "tests/game/GameFixture.h"

namespace content {
namespace {

using game::MUSScript;

// The game's statics are process-wide: every case starts from clean ones.
class PlayableGardensTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Log::SetQuiet(true);
        Reset();
        eng::Prefs::OpenInMemory();
    }
    void TearDown() override {
        Reset();
        eng::Prefs::Close();
        SetGardenFinisher(nullptr);
    }
    static void Reset() { ResetGameState(); }
};

TEST_F(PlayableGardensTest, EachGardenBuildsTheTilesPlantsAndGoesOnline) {
    struct Case {
        const char* scene;
        bool flowers;
    };
    for (const Case& c :
         {Case{"Old Sycamore", true}, Case{"Golden Pond", false}, Case{"Jardin de Nuit", true}}) {
        SCOPED_TRACE(c.scene);
        Reset();
        RegisterScenes();
        eng::Time::SetFixedFrameTime(1.0f / 60);
        eng::World& world = eng::World::Get();
        eng::GameObject* core = world.CreateObject("Core");
        core->AddComponent<MUSScript>();
        world.DontDestroyOnLoad(core);
        MUSScript::pServer = "127.0.0.1:1";
        world.LoadScene(c.scene);
        for (int i = 0; i < 3; ++i)
            world.Frame();

        EXPECT_EQ(game::GameTile::gTileRect, eng::Rect(-320, -320, 640, 640));
        eng::GameObject* terrain = world.Find("Terrain");
        ASSERT_TRUE(terrain);
        const auto data = terrain->GetComponent<eng::Terrain>()->terrainData();
        int solid = 0;
        for (const auto& plant : data->treeInstances())
            solid +=
                game::GameTile::IsSolidTree(data->TreeWorldPosition(plant, terrain->transform().position()));
        EXPECT_GT(solid, 300);
        EXPECT_LT(solid, data->treeInstanceCount());  // the ring stays terrain plants

        auto* gos = terrain->GetComponent<game::TerrainAddGOS>();
        auto* colliders = terrain->GetComponent<game::TerrainAddColliders>();
        ASSERT_EQ(gos != nullptr, c.flowers);
        ASSERT_EQ(colliders != nullptr, !c.flowers);
        const auto& built = gos ? gos->built() : colliders->built();
        EXPECT_EQ(static_cast<int>(built.size()), solid);
        int flowers = 0;
        for (const auto& made : built) {
            ASSERT_TRUE(made);
            EXPECT_TRUE(game::GameTile::IsSolidTree(made->transform().position()));
            if (!c.flowers) {
                EXPECT_TRUE(made->GetComponent<eng::MeshCollider>()->sharedMesh());
                continue;
            }
            if (!made->GetComponent<game::FlowerScript>()) continue;
            ++flowers;
            EXPECT_TRUE(made->CompareTag("flower"));
            eng::Transform* nectar = made->transform().Find("Nectar");
            ASSERT_TRUE(nectar);
            EXPECT_TRUE(nectar->gameObject().GetComponent<eng::Collider>()->isTrigger());
        }
        if (c.flowers) {
            EXPECT_GT(flowers, solid / 2) << "most plants are flowers to drink from";
        }
        EXPECT_EQ(MUSScript::STATE_CURRENT, "connecting");
        // Old Sycamore hides the snake toy, clear of the ground, with all its berries.
        eng::GameObject* toy = world.Find("Snake toy");
        ASSERT_EQ(toy != nullptr, std::string(c.scene) == "Old Sycamore");
        if (toy) {
            EXPECT_GT(toy->transform().position().y,
                      terrain->GetComponent<eng::Terrain>()->SampleHeight(toy->transform().position()));
            EXPECT_EQ(toy->transform()
                          .Find("Snake")
                          ->gameObject()
                          .GetComponent<game::SnakeOldSkool>()
                          ->snake.size(),
                      5u);
        }
    }
}

// "snake" (lumiwing --scene snake): the board alone; the snake climbs from its middle at start.
TEST_F(PlayableGardensTest, TheSnakeSceneShowsTheToyAndItsSnakeClimbs) {
    RegisterScenes();
    eng::Time::SetFixedFrameTime(1.0f / 60);
    eng::World& world = eng::World::Get();
    world.LoadScene(kSnakeScene);
    for (int i = 0; i < 30; ++i)
        world.Frame();
    eng::GameObject* snake = world.Find("Snake");
    ASSERT_TRUE(snake);
    const auto& parts = snake->GetComponent<game::SnakeOldSkool>()->snake;
    ASSERT_EQ(parts.size(), 5u);
    EXPECT_GT(parts.front().position.y, 0.4f);
    int berries = 0;
    for (const auto& child : world.Find("Snake toy")->transform().children())
        berries += child->gameObject().name() == "Berry";
    EXPECT_EQ(berries, kSnakeBerries);
    EXPECT_TRUE(eng::Camera::main());
}

}  // namespace
}  // namespace content
