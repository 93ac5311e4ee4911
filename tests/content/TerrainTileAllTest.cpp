// Tests of content/tools/TerrainTileAll: the lower-left quarter copied to the other three.
#include <gtest/gtest.h>

#include "TilingFixture.h"
#include "content/tools/TerrainTileAll.h"

namespace content {
namespace {

using namespace content::testing;

// Calls TileGrid directly on a grid of integers, then drives the whole tool through TileLand and
// OnRedraw on a filled terrain. The tool's object lives in the global world, so that is reset
// around each test.
class TerrainTileAllTest : public ::testing::Test {
  protected:
    void SetUp() override { eng::World::Reset(); }
    void TearDown() override { eng::World::Reset(); }
};

TEST_F(TerrainTileAllTest, QuartersRepeatTheLowerLeftAndAnOddLastRowIsKept) {
    for (int size : {4, 5}) {
        SCOPED_TRACE(size);
        eng::TerrainGrid<int> grid(size, size, 2);
        // Each cell holds its own index, so a wrong value also tells which cell it came from.
        for (std::size_t i = 0; i < grid.values.size(); ++i)
            grid.values[i] = static_cast<int>(i);
        const auto original = grid;
        TerrainTileAll::TileGrid(grid);
        const int half = size / 2;
        for (int r = 0; r < size; ++r)
            for (int c = 0; c < size; ++c)
                for (int l = 0; l < 2; ++l) {
                    // For size 5, half is 2: cell (3, 2) must hold the original (1, 0), while row
                    // and column 4 keep their values.
                    const bool copied = r < 2 * half && c < 2 * half;
                    const int expected = copied ? original.at(r % half, c % half, l) : original.at(r, c, l);
                    ASSERT_EQ(grid.at(r, c, l), expected) << r << "," << c;
                }
    }
}

TEST_F(TerrainTileAllTest, TileLandCopiesEveryGridAndIsStableWhenRepeated) {
    auto data = FilledTerrainData(9, 8, 6);
    data->SetTreeInstances({Plant(0.1f, 0.2f, 1), Plant(0.6f, 0.1f), Plant(0.2f, 0.5f)});
    auto* tool = AddTool<TerrainTileAll>(data);
    tool->TileLand = true;
    tool->OnRedraw();
    // Half a side is 4 samples for heights and weights and 3 for grass, so each pair compared here
    // lies one half apart on both axes.
    EXPECT_FLOAT_EQ(data->GetHeights(5, 6, 1, 1).values[0], data->GetHeights(1, 2, 1, 1).values[0]);
    EXPECT_FLOAT_EQ(data->GetAlphamaps(7, 4, 1, 1).values[3], data->GetAlphamaps(3, 0, 1, 1).values[3]);
    EXPECT_EQ(data->GetDetailLayer(4, 5, 1, 1, 1).values[0], data->GetDetailLayer(1, 2, 1, 1, 1).values[0]);
    const auto& plants = data->treeInstances();
    ASSERT_EQ(plants.size(), 4u);  // only (0.1, 0.2) is in the lower-left quarter
    const float expected[4][2] = {{0.1f, 0.2f}, {0.6f, 0.2f}, {0.6f, 0.7f}, {0.1f, 0.7f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(plants[static_cast<std::size_t>(i)].position.x, expected[i][0], 1e-6f);
        EXPECT_NEAR(plants[static_cast<std::size_t>(i)].position.z, expected[i][1], 1e-6f);
        // Only the plant at (0.1, 0.2) was given kind 1, so this also proves which plant was
        // copied.
        EXPECT_EQ(plants[static_cast<std::size_t>(i)].prototypeIndex, 1);
    }
    const auto once = Bytes(*data);
    // The second run must drop the three earlier copies and make them again, not add to them.
    tool->TileLand = true;
    tool->OnRedraw();
    EXPECT_EQ(Bytes(*data), once);
}

}  // namespace
}  // namespace content
