// Tests of content/tools/TerrainTiler: the ring copies of every grid, the plant copies, and the
// request flags.
#include <gtest/gtest.h>

#include "TilingFixture.h"
#include "content/tools/TerrainTiler.h"

namespace content {
namespace {

using namespace content::testing;

// Checks the block copying first on plain integer grids through TileGrid, then through the
// component, where a test sets request flags, calls OnRedraw and reads the terrain data back. The
// source is the middle half of each side, and the ring around it is overwritten. Objects are
// created in the global world, so it is reset before and after each test.
class TerrainTilerTest : public ::testing::Test {
  protected:
    void SetUp() override { eng::World::Reset(); }
    void TearDown() override { eng::World::Reset(); }
};

// Every cell of the 4q x 4q part equals the master cell 2q away; anything past 4q stays as it was.
TEST_F(TerrainTilerTest, RingBlocksRepeatTheMasterWithPeriodTwoBlocks) {
    // Size 8 divides evenly with q = 2; 9 (q = 2) and 13 (q = 3) each leave one row and column
    // past 4q.
    for (int size : {8, 9, 13}) {
        SCOPED_TRACE(size);
        const int q = size / 4;
        eng::TerrainGrid<int> grid(size, size, 2);
        for (std::size_t i = 0; i < grid.values.size(); ++i)
            grid.values[i] = static_cast<int>(i);
        const eng::TerrainGrid<int> original = grid;
        TerrainTiler::TileGrid(grid, q);
        // Maps an index to its source in [q, 3q). The remainder is negative for i < q, hence the
        // added 2q before the second modulo: with q = 2, index 0 gives -2, then 2, then 4, and
        // index 7 gives 3.
        const auto master = [q](int i) { return ((i - q) % (2 * q) + 2 * q) % (2 * q) + q; };
        for (int r = 0; r < size; ++r)
            for (int c = 0; c < size; ++c)
                for (int l = 0; l < 2; ++l) {
                    const bool inside = r < 4 * q && c < 4 * q;
                    const int expected = inside ? original.at(master(r), master(c), l) : original.at(r, c, l);
                    ASSERT_EQ(grid.at(r, c, l), expected) << "row " << r << " column " << c << " layer " << l;
                }
    }
}

TEST_F(TerrainTilerTest, TileLandRepeatsHeightsWeightsAndGrassOfTheMiddle) {
    auto data = FilledTerrainData(17, 16, 12);
    auto* tool = AddTool<TerrainTiler>(data);
    tool->TileLand = true;
    tool->OnRedraw();
    // One redraw must use up the request, leaving neither TileLand nor a flag of a single layer
    // set.
    EXPECT_FALSE(tool->TileLand || tool->TileHeightMap || tool->TileSplatMaps || tool->TileDetailMap ||
                 tool->TileTrees);
    // Height q = 4: column 1 repeats column 9; the 17th row and column are kept.
    EXPECT_FLOAT_EQ(data->GetHeights(1, 2, 1, 1).values[0], data->GetHeights(9, 10, 1, 1).values[0]);
    // Weights have q = 4 and period 8, so the corner at row 15, column 0 comes from row 7, column
    // 8, in all four layers.
    const auto splat = data->GetAlphamaps(0, 0, 16, 16);
    for (int l = 0; l < 4; ++l)
        EXPECT_FLOAT_EQ(splat.at(15, 0, l), splat.at(7, 8, l));
    // Grass has 12 cells a side, so q = 3 and the period is 6: row 0 takes row 6 and column 11
    // takes column 5.
    for (int layer = 0; layer < 2; ++layer) {
        const auto grass = data->GetDetailLayer(0, 0, 12, 12, layer);
        EXPECT_EQ(grass.at(0, 11, 0), grass.at(6, 5, 0)) << "grass kind " << layer;
    }
}

TEST_F(TerrainTilerTest, TilingTwiceChangesNothing) {
    auto data = FilledTerrainData(17, 16, 12);
    // The first two plants are in the middle and the third is in the ring, so 2 * 4 = 8 remain
    // after each run.
    data->SetTreeInstances({Plant(0.3f, 0.3f), Plant(0.6f, 0.4f, 1), Plant(0.1f, 0.9f)});
    auto* tool = AddTool<TerrainTiler>(data);
    tool->TileLand = true;
    tool->OnRedraw();
    const auto once = Bytes(*data);
    // The copies made by the first run lie in the ring, so this run must discard them and rebuild
    // the same ones, in the same order, for the bytes to match.
    tool->TileLand = true;
    tool->OnRedraw();
    EXPECT_EQ(Bytes(*data), once);
    EXPECT_EQ(data->treeInstanceCount(), 8);
}

TEST_F(TerrainTilerTest, OnlyTheRequestedLayerChanges) {
    auto data = FilledTerrainData(17, 16, 12);
    data->SetTreeInstances({Plant(0.3f, 0.3f)});
    // These are copies of the values, so they still hold the state before tiling when compared
    // below.
    const auto heights = data->heights();
    const auto weights = data->GetAlphamaps(0, 0, 16, 16).values;
    const auto grass = data->GetDetailLayer(0, 0, 12, 12, 1).values;
    auto* tool = AddTool<TerrainTiler>(data);
    tool->TileTrees = true;
    tool->OnRedraw();
    EXPECT_EQ(data->treeInstanceCount(), 4);
    EXPECT_EQ(data->heights(), heights);
    EXPECT_EQ(data->GetAlphamaps(0, 0, 16, 16).values, weights);
    EXPECT_EQ(data->GetDetailLayer(0, 0, 12, 12, 1).values, grass);

    // A second request on the same tool: now the heights must change while the four plants stay
    // four.
    tool->TileHeightMap = true;
    tool->OnRedraw();
    EXPECT_NE(data->heights(), heights);
    EXPECT_EQ(data->GetAlphamaps(0, 0, 16, 16).values, weights);
    EXPECT_EQ(data->treeInstanceCount(), 4);
}

TEST_F(TerrainTilerTest, PlantsOfTheMiddleGetThreeCopiesTowardTheRingInQuarterOrder) {
    auto data = FilledTerrainData(9, 8, 8);
    // Given out of order; the edges 0.25, 0.5 and 0.75 and the ring are dropped.
    data->SetTreeInstances({Plant(0.6f, 0.7f, 2, 1.5f), Plant(0.3f, 0.4f, 1), Plant(0.7f, 0.3f),
                            Plant(0.4f, 0.6f), Plant(0.25f, 0.3f), Plant(0.5f, 0.3f), Plant(0.3f, 0.75f),
                            Plant(0.1f, 0.1f), Plant(0.9f, 0.6f)});
    auto* tool = AddTool<TerrainTiler>(data);
    tool->TileTrees = true;
    tool->OnRedraw();
    struct Expected {
        float x, z;
    };
    // Each row is one source plant followed by its copies shifted in x, in z and in both. The
    // shift is 0.5 toward the opposite side: 0.3 becomes 0.8, and 0.7 becomes 0.2.
    const Expected expected[] = {
        {0.3f, 0.4f}, {0.8f, 0.4f}, {0.3f, 0.9f}, {0.8f, 0.9f},  // low x, low z
        {0.7f, 0.3f}, {0.2f, 0.3f}, {0.7f, 0.8f}, {0.2f, 0.8f},  // high x, low z
        {0.4f, 0.6f}, {0.9f, 0.6f}, {0.4f, 0.1f}, {0.9f, 0.1f},  // low x, high z
        {0.6f, 0.7f}, {0.1f, 0.7f}, {0.6f, 0.2f}, {0.1f, 0.2f},  // high x, high z
    };
    const auto& plants = data->treeInstances();
    // Four of the nine plants are strictly inside the middle, which gives 16. A wrong count stops
    // the test here, before the fixed indices below are read.
    ASSERT_EQ(plants.size(), std::size(expected));
    for (std::size_t i = 0; i < plants.size(); ++i) {
        EXPECT_NEAR(plants[i].position.x, expected[i].x, 1e-6f) << i;
        EXPECT_NEAR(plants[i].position.z, expected[i].z, 1e-6f) << i;
        EXPECT_FLOAT_EQ(plants[i].position.y, 0.3f);
    }
    // Copies keep kind and scales.
    EXPECT_EQ(plants[1].prototypeIndex, 1);
    // Index 15 is the last copy of the plant at (0.6, 0.7), which was listed first but belongs to
    // the last quarter.
    EXPECT_EQ(plants[15].prototypeIndex, 2);
    // Plant sets the height scale to twice the given scale: 1.5 * 2 = 3.
    EXPECT_FLOAT_EQ(plants[15].heightScale, 3.0f);
}

}  // namespace
}  // namespace content
