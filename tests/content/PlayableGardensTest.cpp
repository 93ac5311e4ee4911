// Tests of content/gardens/PlayableGardens: loaded the way the game loads a level, each art garden
// sets the world tile, builds exactly the plants inside it (flowers with the game's flower parts,
// or colliders in Golden Pond) and then goes online.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <tuple>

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
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainData.h"
#include "game/core/GameScript.h"
#include "game/core/GameTile.h"
#include "game/items/FlowerScript.h"
#include "game/items/SnakeOldSkool.h"
#include "game/net/MUSScript.h"
#include "game/player/GoodyScript.h"
#include "game/terrain/MagicTerrainCells.h"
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
        // Logging is quietened before the first Reset, so whatever that reset logs is covered as
        // well.
        eng::Log::SetQuiet(true);
        Reset();
        // Prefs are opened in memory for each test and closed in TearDown, so values stored by one
        // case do not reach the next.
        eng::Prefs::OpenInMemory();
    }
    void TearDown() override {
        Reset();
        eng::Prefs::Close();
        SetGardenFinisher(nullptr);
    }
    // SetUp runs once per test, not once per scene, so the tests that loop over several gardens
    // call this again before each load.
    static void Reset() { ResetGameState(); }
    // Loads a garden with the core kept across scenes, its room connection pointed at a port where
    // nothing answers, then runs three frames so the garden has built itself.
    static eng::World& LoadWithCore(const char* scene) {
        RegisterScenes();
        // A fixed step makes each Frame advance 1/60 s whatever the machine's speed, so the three
        // frames below are always 0.05 s of game time.
        eng::Time::SetFixedFrameTime(1.0f / 60);
        eng::World& world = eng::World::Get();
        eng::GameObject* core = world.CreateObject("Core");
        core->AddComponent<MUSScript>();
        // The core must be marked before LoadScene, or the load would clear it away with the old
        // scene and no MUSScript would be left to go online.
        world.DontDestroyOnLoad(core);
        // The server is a static, set before the load and the first frame so that the connection
        // attempt already uses it.
        MUSScript::pServer = "127.0.0.1:1";
        world.LoadScene(scene);
        for (int i = 0; i < 3; ++i)
            world.Frame();
        return world;
    }
};

TEST_F(PlayableGardensTest, EachGardenBuildsTheTilesPlantsAndGoesOnline) {
    struct Case {
        const char* scene;
        bool flowers;
    };
    for (const Case& c : {Case{"Old Sycamore", true}, Case{"Golden Pond", false}}) {
        SCOPED_TRACE(c.scene);
        Reset();
        eng::World& world = LoadWithCore(c.scene);

        // The rect starts at -320 and is 640 long on both axes, so the tile runs from -320 to 320
        // and is centred on the origin.
        EXPECT_EQ(game::GameTile::gTileRect, eng::Rect(-320, -320, 640, 640));
        eng::GameObject* terrain = world.Find("Terrain");
        ASSERT_TRUE(terrain);
        const auto data = terrain->GetComponent<eng::Terrain>()->terrainData();
        // Each plant inside the tile adds one. Plant positions are turned into world space first,
        // because the tile rect is in world space.
        int solid = 0;
        for (const auto& plant : data->treeInstances())
            solid +=
                game::GameTile::IsSolidTree(data->TreeWorldPosition(plant, terrain->transform().position()));
        // This floor keeps the later comparison with the built list meaningful: without it, a
        // garden with no plants and nothing built would pass.
        EXPECT_GT(solid, 300);
        EXPECT_LT(solid, data->treeInstanceCount());  // the ring stays terrain plants

        auto* gos = terrain->GetComponent<game::TerrainAddGOS>();
        auto* colliders = terrain->GetComponent<game::TerrainAddColliders>();
        // These two asserts prove that exactly one of the components exists. The choice of built
        // list below depends on it, since the missing one is a null pointer.
        ASSERT_EQ(gos != nullptr, c.flowers);
        ASSERT_EQ(colliders != nullptr, !c.flowers);
        const auto& built = gos ? gos->built() : colliders->built();
        // The equal count here and the IsSolidTree check on each object in the loop work together:
        // nothing extra is built, and nothing outside the tile.
        EXPECT_EQ(static_cast<int>(built.size()), solid);
        int flowers = 0;
        for (const auto& made : built) {
            ASSERT_TRUE(made);
            EXPECT_TRUE(game::GameTile::IsSolidTree(made->transform().position()));
            if (!c.flowers) {
                EXPECT_TRUE(made->GetComponent<eng::MeshCollider>()->sharedMesh());
                continue;
            }
            // Built plants without a FlowerScript are allowed. They are left out of the count, and
            // the majority check after the loop limits how many there may be.
            if (!made->GetComponent<game::FlowerScript>()) continue;
            ++flowers;
            EXPECT_TRUE(made->CompareTag("flower"));
            eng::Transform* nectar = made->transform().Find("Nectar");
            ASSERT_TRUE(nectar);
            EXPECT_TRUE(nectar->gameObject().GetComponent<eng::Collider>()->isTrigger());
        }
        // Integer halving still demands a true majority: with 301 solid plants the limit is 150,
        // so at least 151 must be flowers.
        if (c.flowers) {
            EXPECT_GT(flowers, solid / 2) << "most plants are flowers to drink from";
        }
        EXPECT_EQ(MUSScript::STATE_CURRENT, "connecting");
        // Old Sycamore hides the snake toy, clear of the ground, with all its berries.
        eng::GameObject* toy = world.Find("Snake toy");
        // The comparison works both ways: the toy has to be in Old Sycamore and has to be absent
        // from Golden Pond.
        ASSERT_EQ(toy != nullptr, std::string(c.scene) == "Old Sycamore");
        if (toy) {
            EXPECT_GT(toy->transform().position().y,
                      terrain->GetComponent<eng::Terrain>()->SampleHeight(toy->transform().position()));
            // This is the length of the snake's own list of parts. The berries are separate
            // children of the toy, counted in the snake scene test below.
            EXPECT_EQ(toy->transform()
                          .Find("Snake")
                          ->gameObject()
                          .GetComponent<game::SnakeOldSkool>()
                          ->snake.size(),
                      5u);
        }
    }
}

// Every place a player can be given, at the start and on respawn, is open air with ground below.
TEST_F(PlayableGardensTest, EverySpawnOfEveryGardenIsInTheOpenAboveTheGround) {
    for (const char* scene : {"Old Sycamore", "Golden Pond", "Jardin de Nuit"}) {
        SCOPED_TRACE(scene);
        Reset();
        RegisterScenes();
        eng::Time::SetFixedFrameTime(1.0f / 60);
        eng::World& world = eng::World::Get();
        MUSScript::pServer = "127.0.0.1:1";
        world.LoadScene(scene);
        for (int i = 0; i < 3; ++i)
            world.Frame();
        auto* terrain = world.Find("Terrain")->GetComponent<eng::Terrain>();
        // The creature is made after the last frame, so nothing but ReposMe moves it and each
        // position read below is exactly the one it was given.
        eng::GameObject* creature = world.CreateObject("Creature");
        auto* goody = creature->AddComponent<game::GoodyScript>();

        const auto points = game::GoodyScript::SpawnPoints(world);
        ASSERT_GE(points.size(), 5u);
        // Positions are compared as exact floats, so ReposMe must place the creature right on a
        // spawn point; any offset would add entries to the set.
        std::set<std::tuple<float, float, float>> drawn;
        // With five equally likely points, the chance that 300 draws miss a given one is 0.8 to
        // the power 300, far too small to make the test flicker.
        for (int draw = 0; draw < 300; ++draw) {
            goody->ReposMe(false);
            const eng::Vector3 p = creature->transform().position();
            drawn.insert({p.x, p.y, p.z});
        }
        // Equal sizes here and the membership check below together show that both sets match. Two
        // spawn points at the same position would fail, as the set holds them once.
        EXPECT_EQ(drawn.size(), points.size()) << "every spawn point is drawn, nothing else";
        for (eng::Transform* point : points) {
            const eng::Vector3 p = point->position();
            SCOPED_TRACE(testing::Message() << p.x << " " << p.y << " " << p.z);
            EXPECT_TRUE(drawn.count({p.x, p.y, p.z}));
            EXPECT_GT(p.y, terrain->SampleHeight(p) + 5);
            eng::RaycastHit hit;
            // The ray stops at the first collider, which may be a plant rather than the terrain,
            // so the distance check that follows is looser than the height check above.
            EXPECT_TRUE(eng::Physics::Raycast(p, eng::Vector3(0, -1, 0), hit, 500)) << "ground below";
            EXPECT_GT(hit.distance, 2.0f);  // a plant may stand below, not around it
            // Triggers are ignored, so a flower's nectar volume may reach into this sphere; only
            // solid colliders within 3 units fail.
            EXPECT_TRUE(eng::Physics::OverlapSphere(p, 3, eng::Physics::kAllLayers,
                                                    eng::QueryTriggerInteraction::Ignore)
                            .empty())
                << "inside a plant";
        }
    }
}

// Jardin de Nuit swaps by cell: it goes online with no plant made, and the plants of the cell the
// creature flies into become flowers while that cell's plants leave the terrain's list.
TEST_F(PlayableGardensTest, JardinDeNuitMakesFlowersOnlyInTheCreaturesCell) {
    eng::World& world = LoadWithCore("Jardin de Nuit");
    eng::GameObject* terrain = world.Find("Terrain");
    ASSERT_TRUE(terrain);
    // The component is present here as in Old Sycamore, but its built list stays empty because
    // MagicTerrainCells does the swapping.
    EXPECT_TRUE(terrain->GetComponent<game::TerrainAddGOS>()->built().empty());
    EXPECT_EQ(MUSScript::STATE_CURRENT, "connecting");
    auto* cells = terrain->GetComponent<game::MagicTerrainCells>();
    ASSERT_TRUE(cells);
    const auto data = terrain->GetComponent<eng::Terrain>()->terrainData();
    // Taken before any cell is swapped, this count is the baseline for both later checks: plants
    // removed, then plants given back.
    const int all = data->treeInstanceCount();
    EXPECT_EQ(world.FindObjectsOfType<game::FlowerScript>().size(), 0u);

    // The busiest cell of the tile, with the creature in its middle.
    const auto busiest =
        std::max_element(cells->pTreeDictionary.begin(), cells->pTreeDictionary.end(),
                         [](const auto& a, const auto& b) { return a.second.size() < b.second.size(); });
    // The largest cell must hold something, otherwise the model and plant counts below would
    // compare zero with zero.
    ASSERT_GT(busiest->second.size(), 0u);
    const eng::Vector3 corner = terrain->transform().position();
    // One cell's width, used for x and z alike. Cell (2, 3) starts 2 sides from the corner in x,
    // and adding 0.5 puts the creature 2.5 sides along, in its middle.
    const float side = data->size().x / game::MagicTerrainCells::RES;
    eng::GameObject* creature = world.CreateObject("Creature");
    creature->transform().SetPosition({corner.x + (busiest->first.first + 0.5f) * side, 40,
                                       corner.z + (busiest->first.second + 0.5f) * side});
    // This creature has no GoodyScript of its own, so the static that tells the game where the
    // player is gets set by hand.
    game::GoodyScript::gTrans = &creature->transform();
    for (int i = 0; i < 5; ++i)
        world.Frame();
    EXPECT_EQ(cells->pCellModels.size(), busiest->second.size());
    EXPECT_GT(world.FindObjectsOfType<game::FlowerScript>().size(), 0u);
    // With 1000 plants and 40 in the busiest cell, 960 must remain. A neighbouring cell swapped as
    // well would make the number too low.
    EXPECT_EQ(data->treeInstanceCount(), all - static_cast<int>(busiest->second.size()));
    // Cleared before the load, because the creature goes with the old scene and the static would
    // point at a destroyed transform.
    game::GoodyScript::gTrans = nullptr;
    world.LoadScene("titles");
    world.Frame();
    EXPECT_EQ(data->treeInstanceCount(), all) << "leaving the level gives the plants back";
}

// "snake" (lumiwing --scene snake): the board alone; the snake climbs from its middle at start.
TEST_F(PlayableGardensTest, TheSnakeSceneShowsTheToyAndItsSnakeClimbs) {
    RegisterScenes();
    eng::Time::SetFixedFrameTime(1.0f / 60);
    eng::World& world = eng::World::Get();
    world.LoadScene(kSnakeScene);
    // Thirty frames of 1/60 s give the snake half a second to climb.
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

// The first test shows that this garden has no TerrainAddGOS, so the flowers are looked up across
// the whole world instead of in a built list.
TEST_F(PlayableGardensTest, GoldenPondHasNectarBedsOnDryGroundRoundThePond) {
    eng::World& world = LoadWithCore("Golden Pond");
    const auto* terrain = world.Find("Terrain")->GetComponent<eng::Terrain>();
    // The height of the Sea object serves as the water level for the dry ground check.
    const float water = world.Find("Sea")->transform().position().y;
    const auto flowers = world.FindObjectsOfType<game::FlowerScript>();
    EXPECT_GE(flowers.size(), 30u) << "a butterfly here can grow its palette";
    std::set<std::string> kinds;
    for (game::FlowerScript* flower : flowers) {
        eng::GameObject& object = flower->gameObject();
        const eng::Vector3 at = object.transform().position();
        SCOPED_TRACE(object.name() + " at " + std::to_string(at.x) + ", " + std::to_string(at.z));
        EXPECT_GT(flower->pNectar, 0);
        EXPECT_TRUE(object.CompareTag("flower"));
        EXPECT_TRUE(game::GameTile::IsSolidTree(at));
        EXPECT_NEAR(at.y, terrain->SampleHeight(at), 0.01f) << "standing on the ground";
        EXPECT_GT(at.y, water + 1) << "not in the pond";
        // Distance on the ground from the pond's centre at x -20, z 10. A flower at x 180, z 10 is
        // 200 away and passes; the whole ring from 160 to 240 fits inside the tile.
        const float fromPond = std::hypot(at.x + 20, at.z - 10);
        EXPECT_GT(fromPond, 160) << "beyond the reeds";
        EXPECT_LT(fromPond, 240) << "within sight of the water";
        eng::Transform* nectar = object.transform().Find("Nectar");
        ASSERT_TRUE(nectar);
        EXPECT_TRUE(nectar->gameObject().GetComponent<eng::Collider>()->isTrigger());
        // Measured from the flower's foot in world units, so nectar left at the base of the stem
        // would fail.
        EXPECT_GT(nectar->position().y, at.y + 15) << "the nectar sits in the head";
        kinds.insert(object.name());
    }
    // Kinds are told apart by object name, so flowers of one kind must share the same name,
    // without a number added.
    EXPECT_EQ(kinds.size(), 3u) << "poppies, spires and roses";
}

}  // namespace
}  // namespace content
