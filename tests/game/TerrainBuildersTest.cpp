// The terrain builders: plants inside the world tile (edges included) become flower objects or
// colliders, plants outside stay plain, and the level connects once the plants are built.
#include <gtest/gtest.h>

#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainData.h"
#include "game/items/FlowerScript.h"
#include "game/terrain/TerrainAddColliders.h"
#include "game/terrain/TerrainAddGOS.h"
#include "tests/game/GameFixture.h"

namespace {

using game::MUSScript;

// A 1000 x 1000 terrain with its corner at (-100, 5, -100); plant positions are fractions of that.
// With the default 640 x 640 tile at the origin, x or z = 0.1 is the tile's near edge and 0.74 the
// far one.
std::shared_ptr<eng::TerrainData> Plants() {
    auto data = std::make_shared<eng::TerrainData>();
    data->SetSize({1000, 50, 1000});
    data->SetTreePrototypes({eng::TreePrototype{}, eng::TreePrototype{}});
    auto plant = [](float x, float z, int kind, float w, float h) {
        eng::TreeInstance t;
        t.position = {x, 0.1f, z};
        t.prototypeIndex = kind;
        t.widthScale = w;
        t.heightScale = h;
        return t;
    };
    EXPECT_TRUE(data->SetTreeInstances({plant(0.5f, 0.5f, 0, 1, 2),        // inside
                                        plant(0.1f, 0.74f, 1, 2, 3),       // exactly on two edges: inside
                                        plant(0.09f, 0.5f, 0, 1, 1),       // just outside on x
                                        plant(0.5f, 0.75f, 1, 1, 1),       // just outside on z
                                        plant(0.95f, 0.95f, 0, 1, 1),      // the border, far outside
                                        plant(0.3f, 0.3f, 1, 0.5f, 1)}));  // inside
    return data;
}

class TerrainBuildersTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        eng::Time::SetFixedFrameTime(1.0f / 60);
        eng::Terrain::ResetActive();
        core_ = world().CreateObject("Core");
        core_->AddComponent<MUSScript>();
        MUSScript::pServer = "127.0.0.1:1";  // nothing listens there; only the attempt matters
    }
    void TearDown() override {
        eng::Terrain::ResetActive();
        GameTest::TearDown();
    }
    eng::GameObject* MakeTerrain() {
        eng::GameObject* go = world().CreateObject("Terrain");
        go->transform().SetPosition({-100, 5, -100});
        go->SetActive(false);  // configured before it wakes, as a scene builder does
        go->AddComponent<eng::Terrain>()->SetTerrainData(Plants());
        return go;
    }
    eng::GameObject* core_ = nullptr;
};

TEST_F(TerrainBuildersTest, FlowersOnSolidPlantsNextFrameThenConnect) {
    std::vector<int> madeKinds;
    std::vector<std::shared_ptr<eng::Prefab>> templates;
    for (int kind = 0; kind < 2; ++kind) {
        templates.push_back(
            std::make_shared<eng::Prefab>("Flower" + std::to_string(kind), [kind, &madeKinds](eng::World& w) {
                madeKinds.push_back(kind);
                eng::GameObject* f = w.CreateObject("Flower");
                f->AddComponent<game::FlowerScript>()->pNectar = 100;
                return f;
            }));
    }
    eng::GameObject* terrain = MakeTerrain();
    auto* builder = terrain->AddComponent<game::TerrainAddGOS>();
    builder->pGOS = templates;
    terrain->SetActive(true);

    world().Frame();  // Start: reads the terrain and waits a frame
    EXPECT_TRUE(builder->built().empty());
    EXPECT_EQ(MUSScript::STATE_CURRENT, "");
    world().Frame();
    ASSERT_EQ(builder->built().size(), 3u);
    EXPECT_EQ(madeKinds, (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(MUSScript::STATE_CURRENT, "connecting");  // online only once the plants are built

    eng::Transform& edge = builder->built()[1]->transform();
    EXPECT_EQ(edge.parent(), &terrain->transform());
    EXPECT_NEAR(edge.position().x, 0, 1e-3f);
    EXPECT_NEAR(edge.position().y, 10, 1e-3f);  // 0.1 of the 50 high terrain, over its corner at 5
    EXPECT_NEAR(edge.position().z, 640, 1e-3f);
    EXPECT_EQ(edge.localScale(), eng::Vector3(2, 3, 2));
    EXPECT_EQ(builder->built()[2]->transform().localScale(), eng::Vector3(0.5f, 1, 0.5f));
    EXPECT_EQ(terrain->transform().childCount(), 3);

    world().Frame();  // flowers start: their nectar is 60 to 100 of the template's 100
    const float nectar = builder->built()[0]->GetComponent<game::FlowerScript>()->pNectar;
    EXPECT_GE(nectar, 60.0f);
    EXPECT_LE(nectar, 100.0f);
}

TEST_F(TerrainBuildersTest, CollidersOnSolidPlantsWithinTheStartStep) {
    auto stem = eng::CollisionMesh::Create({{-1, 0, -1}, {1, 0, -1}, {0, 10, 1}}, {0, 1, 2});
    auto head = eng::CollisionMesh::Create({{-3, 9, 0}, {3, 9, 0}, {0, 12, 0}}, {0, 1, 2});
    eng::GameObject* terrain = MakeTerrain();
    auto* builder = terrain->AddComponent<game::TerrainAddColliders>();
    builder->pMeshes = {stem, head};
    terrain->SetActive(true);

    world().Frame();
    ASSERT_EQ(builder->built().size(), 3u);
    EXPECT_EQ(MUSScript::STATE_CURRENT, "connecting");
    const std::vector<std::shared_ptr<eng::CollisionMesh>> expected = {stem, head, head};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        auto* collider = builder->built()[i]->GetComponent<eng::MeshCollider>();
        ASSERT_NE(collider, nullptr);
        EXPECT_EQ(collider->sharedMesh(), expected[i]) << i;
        EXPECT_EQ(builder->built()[i]->transform().parent(), &terrain->transform());
    }
    EXPECT_EQ(builder->built()[1]->transform().localScale(), eng::Vector3(2, 3, 2));
}

TEST_F(TerrainBuildersTest, WithoutTemplatesOrTerrainTheLevelStillConnects) {
    eng::GameObject* bare = world().CreateObject("NoTerrain");
    bare->AddComponent<game::TerrainAddColliders>();
    world().Frame();
    EXPECT_EQ(MUSScript::STATE_CURRENT, "connecting");

    MUSScript::STATE_CURRENT.clear();
    eng::GameObject* terrain = MakeTerrain();
    auto* builder = terrain->AddComponent<game::TerrainAddGOS>();
    builder->pGOS = {nullptr};  // kind 1 has no entry at all
    terrain->SetActive(true);
    world().Frame();
    world().Frame();
    EXPECT_TRUE(builder->built().empty());
    EXPECT_EQ(MUSScript::STATE_CURRENT, "connecting");
}

}  // namespace
