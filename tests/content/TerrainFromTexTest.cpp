// Tests of content/tools/TerrainFromTex: picture layouts on the grids, the weight rules, grass
// coverage and the prototypes it enters.
#include <gtest/gtest.h>

#include "content/tools/TerrainFromTex.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture2D.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainData.h"

namespace content {
namespace {

using eng::Color32;
using Picture = std::shared_ptr<eng::Texture2D>;

// Square picture whose pixels the tests fill in themselves. The wrap mode matters because the
// tool's height and weight grids are one wider than their pictures, so it decides what the extra
// row and column read.
Picture MakePicture(int size, eng::TextureWrapMode wrap = eng::TextureWrapMode::Repeat) {
    auto p = std::make_shared<eng::Texture2D>(size, size, false);
    p->wrapMode = wrap;
    return p;
}

// A tool on a fresh terrain, with four ground textures so every step runs.
class TerrainFromTexTest : public ::testing::Test {
  protected:
    // The terrain gets its data before the tool is added, and both maps are set so a test only has
    // to replace what it checks. The 4-texel height map gives a 5 by 5 height grid and the 2-texel
    // weight map a 3 by 3 one.
    void SetUp() override {
        eng::World::Reset();
        object_ = eng::World::Get().CreateObject("Terrain");
        object_->AddComponent<eng::Terrain>()->SetTerrainData(std::make_shared<eng::TerrainData>());
        tool_ = object_->AddComponent<TerrainFromTex>();
        for (int i = 0; i < 4; ++i) {
            tool_->pSplatTextures.push_back(MakePicture(2));
            // The name is what ends up as the ground layer's texturePath, so numbering the
            // pictures lets a test check their order.
            tool_->pSplatTextures.back()->name = "Ground/" + std::to_string(i);
        }
        tool_->pHeightMap = MakePicture(4);
        tool_->pSplatMap = MakePicture(2);
    }
    void TearDown() override { eng::World::Reset(); }

    eng::TerrainData& data() { return *object_->GetComponent<eng::Terrain>()->terrainData(); }
    // The build happens inside this one EditorUpdate call, using the tool's fields as they are at
    // that moment. Set the pictures and sizes first, then call this, and read the grids
    // afterwards.
    void Build() {
        tool_->BuildTerrain = true;
        tool_->EditorUpdate();
    }

    // Both point at objects made through the world, so they are good only until TearDown resets
    // it.
    eng::GameObject* object_ = nullptr;
    TerrainFromTex* tool_ = nullptr;
};

TEST_F(TerrainFromTexTest, BuildsOnlyWhenAskedAndClearsTheFlag) {
    tool_->EditorUpdate();
    // Comparing with a newly made TerrainData keeps the check independent of what the default
    // resolution is.
    EXPECT_EQ(data().heightmapResolution(), eng::TerrainData().heightmapResolution());
    Build();
    EXPECT_FALSE(tool_->BuildTerrain);
    EXPECT_EQ(data().heightmapResolution(), 5);
}

// Texel (x, y) lands on row x, column y; the extra row and column come from the wrap mode.
TEST_F(TerrainFromTexTest, HeightsLieMirroredAboutTheDiagonalWithTheWrapModeAtTheEdge) {
    for (auto wrap : {eng::TextureWrapMode::Repeat, eng::TextureWrapMode::Clamp}) {
        SCOPED_TRACE(wrap == eng::TextureWrapMode::Repeat ? "repeat" : "clamp");
        tool_->pHeightMap = MakePicture(4, wrap);
        // x * 4 + y gives each of the 16 texels its own value, from 0 to 15, and dividing by 20
        // keeps the largest at 0.75. A swapped axis or a wrong edge texel therefore shows up.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                tool_->pHeightMap->SetPixel(x, y, eng::Color(static_cast<float>(x * 4 + y) / 20.0f, 0, 0, 1));
        tool_->pUnit = 1280;
        tool_->pHeight = 100;
        Build();
        ASSERT_EQ(data().heightmapResolution(), 5);
        EXPECT_EQ(data().size(), eng::Vector3(1280, 100, 1280));
        const eng::HeightGrid grid = data().GetHeights(0, 0, 5, 5);
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c) {
                // Only index 4 lies outside the picture. At row 4, column 1, Repeat reads texel
                // (0, 1), which is 1/20, while Clamp reads texel (3, 1), which is 13/20.
                const int x = wrap == eng::TextureWrapMode::Repeat ? r % 4 : std::min(r, 3);
                const int y = wrap == eng::TextureWrapMode::Repeat ? c % 4 : std::min(c, 3);
                // The expected value also passes through Color32, since the picture holds 8-bit
                // channels and rounding to them can cost far more than the 1e-6 tolerance.
                EXPECT_NEAR(grid.at(r, c),
                            Color32(eng::Color(static_cast<float>(x * 4 + y) / 20.0f, 0, 0, 1)).r / 255.0f,
                            1e-6f)
                    << "row " << r << " column " << c;
            }
    }
}

TEST_F(TerrainFromTexTest, A512PictureGivesA513GridWhoseLastRowRepeatsTheFirst) {
    tool_->pHeightMap = MakePicture(512);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x)
            tool_->pHeightMap->pixels32()[static_cast<std::size_t>(y) * 512 + x] =
                Color32(static_cast<std::uint8_t>((x * 7 + y * 3) % 256), 0, 0, 255);
    Build();
    ASSERT_EQ(data().heightmapResolution(), 513);
    const eng::HeightGrid grid = data().GetHeights(0, 0, 513, 513);
    // Steps of 37 sample 14 places along each edge, from 0 to 481, instead of testing all 513.
    for (int i = 0; i < 513; i += 37) {
        EXPECT_FLOAT_EQ(grid.at(512, i), grid.at(0, i));
        EXPECT_FLOAT_EQ(grid.at(i, 512), grid.at(i, 0));
    }
    // Texel (3, 5) holds 21 + 15 = 36. Read with the axes swapped it would be 35 + 9 = 44, so this
    // also pins the mirroring at full size.
    EXPECT_FLOAT_EQ(grid.at(3, 5), static_cast<float>((3 * 7 + 5 * 3) % 256) / 255.0f);
}

// Texel (x, y) lands on row w - y, column w - x; weight 3 is the rest, never below 0.
TEST_F(TerrainFromTexTest, WeightsAreTurnedHalfRoundAndTheRestIsClampedAtZero) {
    tool_->pSplatMap = MakePicture(2, eng::TextureWrapMode::Clamp);
    tool_->pSplatMap->SetPixel(0, 0, eng::Color(0.2f, 0.4f, 0.2f, 1));  // rest 0.2
    tool_->pSplatMap->SetPixel(1, 0, eng::Color(0.8f, 0.6f, 0.0f, 1));  // sum 1.4: rest 0
    tool_->pSplatMap->SetPixel(0, 1, eng::Color(0.0f, 0.0f, 0.0f, 1));  // rest 1
    tool_->pSplatMap->SetPixel(1, 1, eng::Color(0.0f, 0.0f, 1.0f, 1));  // rest 0
    Build();
    ASSERT_EQ(data().alphamapResolution(), 3);
    const eng::SplatGrid grid = data().GetAlphamaps(0, 0, 3, 3);
    // Takes texel coordinates and does the half turn: texel (0, 0) is read at row 2, column 2, and
    // texel (2, 2) at row 0, column 0.
    const auto w = [&](int x, int y, int layer) { return grid.at(2 - y, 2 - x, layer); };
    const float byte = 1.0f / 255.0f;
    EXPECT_NEAR(w(0, 0, 0), 0.2f, byte);
    EXPECT_NEAR(w(0, 0, 1), 0.4f, byte);
    // The rest is 1 - 0.2 - 0.4 - 0.2 = 0.2, worked out from three rounded channels, hence the
    // wider tolerance.
    EXPECT_NEAR(w(0, 0, 3), 0.2f, 2 * byte);
    EXPECT_FLOAT_EQ(w(1, 0, 3), 0.0f);
    // The weights are not scaled back to a sum of 1: 0.8 + 0.6 stays at about 1.4.
    EXPECT_GT(w(1, 0, 0) + w(1, 0, 1) + w(1, 0, 2) + w(1, 0, 3), 1.3f);
    EXPECT_FLOAT_EQ(w(0, 1, 3), 1.0f);
    EXPECT_FLOAT_EQ(w(1, 1, 2), 1.0f);
    EXPECT_FLOAT_EQ(w(1, 1, 3), 0.0f);
    // Column and row 2 read one past the picture: clamped to its last texel.
    EXPECT_FLOAT_EQ(w(2, 2, 2), 1.0f);
    ASSERT_EQ(data().splatPrototypes().size(), 4u);
    EXPECT_EQ(data().splatPrototypes()[2].texturePath, "Ground/2");
    EXPECT_EQ(data().splatPrototypes()[2].tileSize, eng::Vector2(15, 15));
}

TEST_F(TerrainFromTexTest, FewerThanFourGroundTexturesStopTheBuildBeforeTheWeights) {
    tool_->pSplatTextures.resize(3);
    // A plant kind and a grass kind are supplied so that the empty lists below come from the early
    // stop and not from missing input.
    tool_->pTreeFabs.push_back(
        std::make_shared<eng::Prefab>("Plants/A", [](eng::World&) { return nullptr; }));
    tool_->pDetailTextures.push_back(MakePicture(2));
    tool_->pDetailAlphas.push_back(MakePicture(8));
    // Read before the build, so the check holds whatever resolution the data starts with.
    const int weightsBefore = data().alphamapResolution();
    Build();
    EXPECT_EQ(data().heightmapResolution(), 5);  // heights came first
    EXPECT_EQ(data().alphamapResolution(), weightsBefore);
    EXPECT_TRUE(data().treePrototypes().empty());
    EXPECT_TRUE(data().detailPrototypes().empty());
}

TEST_F(TerrainFromTexTest, GrassGrowsWhereCoverageIsAboveOneHalfMirroredLikeTheHeights) {
    // The threshold is strict: exactly one half grows nothing.
    EXPECT_FALSE(TerrainFromTex::GrowsGrass(0.5f));
    EXPECT_TRUE(TerrainFromTex::GrowsGrass(0.5001f));
    tool_->pDetailTextures = {MakePicture(2), MakePicture(2)};
    tool_->pDetailTextures[0]->name = "Grass/0";
    auto mesh = std::make_shared<eng::Mesh>();
    mesh->name = "Meshes/Tuft";
    // The detail lists are matched by index. A null mesh makes kind 0 a billboard of its texture,
    // while kind 1 has a mesh and uses that instead.
    tool_->pDetailObjects = {nullptr, mesh};
    tool_->pDetailAlphas = {MakePicture(4), MakePicture(4)};
    // 128/255 is the first 8-bit coverage above one half; 127/255 is below.
    tool_->pDetailAlphas[0]->pixels32()[1 * 4 + 2] = Color32(255, 255, 255, 128);  // texel (2, 1)
    tool_->pDetailAlphas[0]->pixels32()[3 * 4 + 0] = Color32(255, 255, 255, 127);  // texel (0, 3)
    // Black with full alpha still has to grow, which shows that coverage comes from alpha and not
    // from colour.
    tool_->pDetailAlphas[1]->pixels32()[0] = Color32(0, 0, 0, 255);
    Build();
    EXPECT_EQ(data().detailResolution(), 4);
    EXPECT_EQ(data().detailResolutionPerPatch(), 8);
    const eng::DetailGrid first = data().GetDetailLayer(0, 0, 4, 4, 0);
    int grown = 0;
    for (int v : first.values)
        grown += v;
    // A total of 1 over the whole layer proves that the 127 texel grew nothing; the next check
    // proves where the single tuft stands.
    EXPECT_EQ(grown, 1);
    EXPECT_EQ(first.at(2, 1), 1);  // row = texel x, column = texel y
    EXPECT_EQ(data().GetDetailLayer(0, 0, 4, 4, 1).at(0, 0), 1);

    const auto& kinds = data().detailPrototypes();
    ASSERT_EQ(kinds.size(), 2u);
    EXPECT_FALSE(kinds[0].usePrototypeMesh);
    EXPECT_EQ(kinds[0].renderMode, eng::DetailRenderMode::GrassBillboard);
    EXPECT_EQ(kinds[0].texturePath, "Grass/0");
    EXPECT_FLOAT_EQ(kinds[0].minWidth, 3);
    EXPECT_FLOAT_EQ(kinds[0].maxHeight, 5);
    EXPECT_EQ(kinds[0].healthyColor, eng::Color(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(kinds[0].dryColor, eng::Color(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_FLOAT_EQ(kinds[0].bendFactor, 0.1f);
    EXPECT_TRUE(kinds[1].usePrototypeMesh);
    EXPECT_EQ(kinds[1].renderMode, eng::DetailRenderMode::VertexLit);
    EXPECT_EQ(kinds[1].meshPath, "Meshes/Tuft");
}

TEST_F(TerrainFromTexTest, PlantKindsFollowTheTemplatesInOrderWithoutBending) {
    // The makers return null because only the template paths are checked here; no plant is placed.
    for (const char* path : {"Plants/Tree", "Plants/Daisy"})
        tool_->pTreeFabs.push_back(std::make_shared<eng::Prefab>(path, [](eng::World&) { return nullptr; }));
    Build();
    const auto& kinds = data().treePrototypes();
    ASSERT_EQ(kinds.size(), 2u);
    EXPECT_EQ(kinds[0].prefabPath, "Plants/Tree");
    EXPECT_EQ(kinds[1].prefabPath, "Plants/Daisy");
    EXPECT_FLOAT_EQ(kinds[1].bendFactor, 0.0f);
}

}  // namespace
}  // namespace content
