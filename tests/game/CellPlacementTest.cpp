// The two plant swaps near the local creature: by cell (MagicTerrainCells) and by distance
// (MagicTerrain). Objects follow the creature across a cell edge or the distance limit, nothing of
// an earlier cell stays behind, and a quit mid-level gives the terrain its own plant list back.
#include <gtest/gtest.h>

#include <tuple>

#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainData.h"
#include "game/player/GoodyScript.h"
#include "game/terrain/MagicTerrain.h"
#include "game/terrain/MagicTerrainCells.h"
#include "tests/game/GameFixture.h"

namespace {

using eng::Vector3;

// A 1000 x 1000 terrain with its corner at (-100, 5, -100): a cell is 31.25 units a side, and the
// default 640 x 640 world tile spans fractions 0.1 to 0.74.
constexpr float kFraction = 0.5f;  // cell 16
eng::TreeInstance Plant(float x, float z, int kind) {
    eng::TreeInstance t;
    t.position = {x, 0.1f, z};
    t.prototypeIndex = kind;
    t.widthScale = 2;
    t.heightScale = 3;
    return t;
}

std::vector<std::tuple<float, float, int>> Listed(const std::vector<eng::TreeInstance>& plants) {
    std::vector<std::tuple<float, float, int>> out;
    for (const auto& p : plants)
        out.emplace_back(p.position.x, p.position.z, p.prototypeIndex);
    return out;
}

// World x of a terrain fraction.
float WorldX(float fraction) {
    return -100 + 1000 * fraction;
}

class CellPlacementTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        eng::Time::SetFixedFrameTime(1.0f / 60);
        data_ = std::make_shared<eng::TerrainData>();
        data_->SetSize({1000, 50, 1000});
        data_->SetTreePrototypes({eng::TreePrototype{}, eng::TreePrototype{}});
        ASSERT_TRUE(data_->SetTreeInstances({
            Plant(0.95f, 0.95f, 0),     // the border outside the tile: never swapped
            Plant(kFraction, 0.5f, 0),  // cell (16, 16)
            Plant(0.52f, 0.5f, 1),      // cell (16, 16)
            Plant(0.54f, 0.5f, 0),      // cell (17, 16)
            Plant(0.2f, 0.2f, 1),       // cell (6, 6)
        }));
        start_ = Listed(data_->treeInstances());
        for (int kind = 0; kind < 2; ++kind)
            templates_.push_back(
                std::make_shared<eng::Prefab>("Plant" + std::to_string(kind), [](eng::World& w) {
                    eng::GameObject* made = w.CreateObject("Plant object");
                    made->SetTag("Plant");
                    return made;
                }));
        creature_ = world().CreateObject("Creature");
        creature_->transform().SetPosition({-100, 10, -100});  // cell (0, 0)
        game::GoodyScript::gTrans = &creature_->transform();
        terrain_ = world().CreateObject("Terrain");
        terrain_->transform().SetPosition({-100, 5, -100});
        terrain_->SetActive(false);
        terrain_->AddComponent<eng::Terrain>()->SetTerrainData(data_);
    }
    void TearDown() override {
        game::GoodyScript::gTrans = nullptr;
        eng::Terrain::ResetActive();
        GameTest::TearDown();
    }
    // Moves the creature and lets at least one swap step pass.
    void MoveTo(float x, float z = WorldX(0.5f)) {
        creature_->transform().SetPosition({x, 10, z});
        for (int i = 0; i < 4; ++i)
            world().Frame();
    }
    static int ObjectsAlive() { return static_cast<int>(world().FindGameObjectsWithTag("Plant").size()); }

    std::shared_ptr<eng::TerrainData> data_;
    std::vector<std::tuple<float, float, int>> start_;
    std::vector<std::shared_ptr<eng::Prefab>> templates_;
    eng::GameObject* creature_ = nullptr;
    eng::GameObject* terrain_ = nullptr;
};

TEST_F(CellPlacementTest, CellSwapFollowsTheCreatureAcrossACellEdgeAndQuitGivesThePlantsBack) {
    auto* cells = terrain_->AddComponent<game::MagicTerrainCells>();
    cells->pReplacements = templates_;
    terrain_->SetActive(true);
    MoveTo(-100, -100);
    EXPECT_EQ(cells->pInnerTrees.size(), 4u);
    EXPECT_EQ(ObjectsAlive(), 0) << "no swap until the creature leaves cell (0, 0)";
    EXPECT_EQ(Listed(data_->treeInstances()), start_);

    struct Step {
        float fraction;
        int objects;
        std::vector<std::tuple<float, float, int>>
            drawn;  // the terrain's list: cells in order, then the border
    };
    const std::vector<Step> steps = {
        {0.505f, 2, {{0.2f, 0.2f, 1}, {0.54f, 0.5f, 0}, {0.95f, 0.95f, 0}}},
        {0.545f,
         1,
         {{0.2f, 0.2f, 1}, {0.5f, 0.5f, 0}, {0.52f, 0.5f, 1}, {0.95f, 0.95f, 0}}},  // over the edge
        {0.525f, 2, {{0.2f, 0.2f, 1}, {0.54f, 0.5f, 0}, {0.95f, 0.95f, 0}}},        // and back
        {0.545f, 1, {{0.2f, 0.2f, 1}, {0.5f, 0.5f, 0}, {0.52f, 0.5f, 1}, {0.95f, 0.95f, 0}}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.fraction);
        MoveTo(WorldX(s.fraction));
        EXPECT_EQ(ObjectsAlive(), s.objects);
        EXPECT_EQ(cells->pCellModels.size(), static_cast<std::size_t>(s.objects));
        EXPECT_EQ(Listed(data_->treeInstances()), s.drawn);
    }
    eng::Transform& made = cells->pCellModels.front()->transform();
    EXPECT_NEAR(made.position().x, WorldX(0.54f), 1e-3f);
    EXPECT_NEAR(made.position().y, 10, 1e-3f);
    EXPECT_EQ(made.localScale(), Vector3(2, 3, 2));

    cells->OnApplicationQuit();  // mid-level
    EXPECT_EQ(Listed(data_->treeInstances()), start_);
}

TEST_F(CellPlacementTest, DistanceSwapMakesNearPlantsObjectsAndGivesThemBackInTheSameStep) {
    terrain_->GetComponent<eng::Terrain>()->treeBillboardDistance = 50;  // near: under 22.4 units
    auto* near = terrain_->AddComponent<game::MagicTerrain>();
    near->pReplacements = templates_;
    terrain_->SetActive(true);
    MoveTo(WorldX(0.5f) + 10);  // 10 from the first inner plant, 10 from the second
    EXPECT_EQ(ObjectsAlive(), 2);
    EXPECT_EQ(Listed(data_->treeInstances()), (std::vector<std::tuple<float, float, int>>{
                                                  {0.54f, 0.5f, 0}, {0.2f, 0.2f, 1}, {0.95f, 0.95f, 0}}));
    MoveTo(WorldX(0.5f) - 5);  // the second plant is now 25 away: back to the terrain, object gone
    EXPECT_EQ(ObjectsAlive(), 1);
    EXPECT_EQ(Listed(data_->treeInstances()),
              (std::vector<std::tuple<float, float, int>>{
                  {0.52f, 0.5f, 1}, {0.54f, 0.5f, 0}, {0.2f, 0.2f, 1}, {0.95f, 0.95f, 0}}));
    near->OnApplicationQuit();
    EXPECT_EQ(Listed(data_->treeInstances()), start_);
}

// Leaving the level (a scene load) destroys the swap without a quit; the shared terrain data must
// not keep the swapped list into the next visit.
TEST_F(CellPlacementTest, LeavingTheLevelGivesThePlantsBackToo) {
    auto* cells = terrain_->AddComponent<game::MagicTerrainCells>();
    cells->pReplacements = templates_;
    terrain_->SetActive(true);
    MoveTo(WorldX(0.505f));
    ASSERT_NE(Listed(data_->treeInstances()), start_);
    world().Destroy(terrain_);
    world().Frame();
    EXPECT_EQ(Listed(data_->treeInstances()), start_);
}

}  // namespace
