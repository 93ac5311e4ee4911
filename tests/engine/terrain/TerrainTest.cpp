// Terrain data and its use: height sampling at and between grid points, normals, edits, the collider's
// ray hits (height, normal, ground coordinate), plant lists, and the saved file formats.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainCollider.h"
#include "engine/terrain/TerrainData.h"
#include "engine/terrain/TerrainDataFile.h"

using namespace eng;

namespace {

// Checks small hand-built terrains through direct queries, physics rays and saved bytes. Most
// tests start from Ramp(), whose heights can be worked out on paper, and MakeTerrain() puts such
// data into the world with a collider where a test needs world positions or rays. The terrain and
// the test share one TerrainData, so an edit through terrainData() reaches the collider too.
// World, time, physics and the active terrain are global state, so the fixture resets them before
// and after each test, and a Terrain pointer must not be kept beyond its test.
class TerrainTest : public ::testing::Test {
  protected:
    void SetUp() override { ResetAll(); }
    void TearDown() override { ResetAll(); }
    static void ResetAll() {
        World::Reset();
        Time::Reset();
        Physics::Reset();
        Terrain::ResetActive();
    }

    // 5 × 5 samples over 40 × 40 units, 10 high: a ramp rising along x (0, 0.25, … 1) with a bump.
    static std::shared_ptr<TerrainData> Ramp() {
        auto d = std::make_shared<TerrainData>();
        // Five samples make four cells a side, so a cell is 10 units wide and a stored 0.25 stands
        // 2.5 units high (0.25 × 10).
        d->SetHeightmapResolution(5);
        d->SetSize({40, 10, 40});
        HeightGrid g(5, 5);
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c)
                g.at(r, c) = 0.25f * c;
        // Lifts the middle sample from 5 to 10 units. Only the four cells touching it, x and z
        // from 10 to 30, leave the plain ramp, so checks of the ramp's slope must stay outside
        // them.
        g.at(2, 2) = 1.0f;  // row 2 (z = 20), column 2 (x = 20)
        d->SetHeights(0, 0, g);
        // Kinds 0 and 1 exist; the plant list test relies on 2 being out of range.
        d->SetTreePrototypes({{"Prefabs/Flower", nullptr, 0}, {"Prefabs/Tulip", nullptr, 0.2f}});
        return d;
    }

    // The corner is the terrain's lowest x and z, not its middle: a ramp at (100, 5, -20) spans x
    // 100 to 140 and z -20 to 20, and its zero height lies at y = 5.
    static Terrain* MakeTerrain(const Vector3& corner, std::shared_ptr<TerrainData> data) {
        GameObject* o = World::Get().CreateObject("Terrain");
        o->transform().SetPosition(corner);
        auto* t = o->AddComponent<Terrain>();
        t->SetTerrainData(std::move(data));
        o->AddComponent<TerrainCollider>();
        return t;
    }
};

}  // namespace

TEST_F(TerrainTest, SampleHeightIsExactAtGridPointsAndBilinearBetween) {
    Terrain* t = MakeTerrain({100, 5, -20}, Ramp());
    EXPECT_EQ(Terrain::activeTerrain(), t);
    struct Case {
        float x, z;  // relative to the corner
        float height;
    };
    // At (15, 15) the two edges along x average 3.75 and 6.25, and their mean is 5. Splitting the
    // cell into two triangles would give 3.75 or 6.25 there, so this case tells the two methods
    // apart.
    const Case cases[] = {
        {0, 0, 0},      {30, 0, 7.5f}, {40, 40, 10},  // grid points
        {20, 20, 10},                                 // the bump
        {5, 0, 1.25f},                                // half way along x
        {15, 15, 5.0f},                // corners 2.5, 5 (z = 10) and 2.5, 10 (z = 20): bilinear
        {-10, 0, 0},    {50, 50, 10},  // outside: held at the edge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
        // The y of 999 must not matter: only x and z choose the spot. The result is a world
        // height, so the corner's 5 is included, as in 5 + 7.5 = 12.5 for (30, 0).
        EXPECT_NEAR(t->SampleHeight({100 + c.x, 999, -20 + c.z}), 5 + c.height, 1e-4f);
    }
    const TerrainData& d = *t->terrainData();
    // GetHeight takes sample indices, while GetInterpolatedHeight takes fractions of the size:
    // 0.125 × 40 is 5 units, half way from 0 to 2.5. Neither adds the corner's height.
    EXPECT_FLOAT_EQ(d.GetHeight(3, 0), 7.5f);
    EXPECT_FLOAT_EQ(d.GetInterpolatedHeight(0.125f, 0), 1.25f);
    // The plain ramp rises 10 over 40: slope atan(0.25) ≈ 14.04°, the normal leans back along -x.
    const Vector3 n = d.GetInterpolatedNormal(0.125f, 0.9f);
    // A rise of 0.25 per unit gives the direction (-0.25, 1, 0), whose length is √1.0625, so x is
    // about -0.243. The fraction 0.9 is z = 36, clear of the bump.
    EXPECT_NEAR(n.x, -0.25f / std::sqrt(1.0625f), 1e-4f);
    EXPECT_NEAR(n.z, 0, 1e-4f);
    EXPECT_NEAR(d.GetSteepness(0.125f, 0.9f), 14.036f, 1e-2f);
}

TEST_F(TerrainTest, SetHeightsClampsValuesAndDropsWhatFallsOutsideTheGrid) {
    TerrainData d;
    d.SetHeightmapResolution(3);
    d.SetSize({2, 4, 2});
    HeightGrid block(2, 2);
    // Values run row by row, with rows along z. Placed at (2, 1), the 2.0 and 0.5 land in column
    // 2, while -1 and NAN fall in column 3 and are dropped.
    block.values = {2.0f, -1.0f, 0.5f, NAN};
    d.SetHeights(2, 1, block);                 // column 3 is outside
    EXPECT_FLOAT_EQ(d.GetHeight(2, 1), 4.0f);  // clamped to 1
    EXPECT_FLOAT_EQ(d.GetHeight(2, 2), 2.0f);
    EXPECT_FLOAT_EQ(d.GetHeight(0, 0), 0.0f);
    const HeightGrid back = d.GetHeights(1, 1, 5, 5);  // clipped to the 2 × 2 that exists
    EXPECT_EQ(back.rows, 2);
    EXPECT_EQ(back.columns, 2);
    // GetHeights returns the stored fractions, not units: the same sample reads 1 here and 4
    // through GetHeight.
    EXPECT_FLOAT_EQ(back.at(0, 1), 1.0f);
}

TEST_F(TerrainTest, RaysOnTheTerrainGiveHeightNormalAndGroundCoordinate) {
    Terrain* t = MakeTerrain({100, 5, -20}, Ramp());
    t->gameObject().SetTag("Terrain");
    RaycastHit hit;
    // Relative to the corner the ray falls at x = 5, z = 30, so the texture coordinate is (0.125,
    // 0.75): the fraction of the size along x and z.
    ASSERT_TRUE(Physics::Raycast({105, 50, 10}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject()->tag(), "Terrain");
    EXPECT_NEAR(hit.point.y, 5 + 1.25f, 1e-3f);  // on the plain ramp, at x = 5 from the corner
    EXPECT_NEAR(hit.normal.x, -0.25f / std::sqrt(1.0625f), 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1 / std::sqrt(1.0625f), 1e-3f);
    EXPECT_NEAR(hit.textureCoord.x, 5.0f / 40, 1e-4f);
    EXPECT_NEAR(hit.textureCoord.y, 30.0f / 40, 1e-4f);
    ASSERT_TRUE(Physics::Raycast({120, 50, 0}, {0, -1, 0}, hit));  // the bump's top
    EXPECT_NEAR(hit.point.y, 15, 1e-3f);
    // Unlike SampleHeight, which holds the edge value outside the grid, a ray past the edge meets
    // nothing.
    EXPECT_FALSE(Physics::Raycast({90, 50, 0}, {0, -1, 0}, hit));  // beside the terrain

    // Edited heights are what the next query meets.
    HeightGrid flat(5, 5);
    // A new grid is all zeros, so the former bump drops to the corner's height of 5. No physics
    // step runs between the edit and the ray.
    t->terrainData()->SetHeights(0, 0, flat);
    ASSERT_TRUE(Physics::Raycast({120, 50, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 5, 1e-3f);
}

TEST_F(TerrainTest, PlantListsAreReplacedWholeAndBadListsAreRefused) {
    Terrain* t = MakeTerrain({10, 0, 10}, Ramp());
    TerrainData& d = *t->terrainData();
    TreeInstance a;
    a.position = {0.25f, 0, 0.5f};
    a.widthScale = 1.5f;
    TreeInstance b = a;
    b.position = {0.75f, 0, 0.75f};
    b.prototypeIndex = 1;
    ASSERT_TRUE(d.SetTreeInstances({a, b}));
    const unsigned version = d.treesVersion();
    EXPECT_EQ(d.treeInstanceCount(), 2);
    // World position = position × size + the terrain's corner.
    const Vector3 w = d.TreeWorldPosition(d.treeInstances()[1], t->GetPosition());
    // Both axes give 0.75 × 40 + 10 = 40.
    EXPECT_EQ(w, Vector3(40, 0, 40));

    TreeInstance bad = a;
    bad.prototypeIndex = 2;  // no such kind
    // One bad entry refuses the whole list, even though `a` is valid. The old plants stay and the
    // version does not move, so a reader comparing versions sees no change.
    EXPECT_FALSE(d.SetTreeInstances({a, bad}));
    EXPECT_EQ(d.treeInstanceCount(), 2);
    EXPECT_EQ(d.treesVersion(), version);

    ASSERT_TRUE(d.SetTreeInstances({b}));
    EXPECT_EQ(d.treeInstanceCount(), 1);
    EXPECT_EQ(d.treeInstances()[0].prototypeIndex, 1);
    EXPECT_NE(d.treesVersion(), version);
    // Removing a kind drops its plants.
    d.SetTreePrototypes({{"Prefabs/Flower", nullptr, 0}});
    // The remaining plant was of kind 1, and only kind 0 is left.
    EXPECT_EQ(d.treeInstanceCount(), 0);
}

// Both formats bring back every grid and plant exactly.
TEST_F(TerrainTest, TerrainFilesRoundTripInBothFormats) {
    auto d = Ramp();
    d->SetSplatPrototypes(
        {{"Textures/Grass", nullptr, {15, 15}, {0, 0}}, {"Textures/Soil", nullptr, {8, 8}, {1, 2}}});
    d->SetAlphamapResolution(4);
    SplatGrid weights(4, 4, 2, 0.5f);
    weights.at(1, 2, 1) = 0.9f;
    d->SetAlphamaps(0, 0, weights);
    DetailPrototype grass;
    grass.texturePath = "Textures/Grass";
    grass.minWidth = 3;
    grass.maxHeight = 5;
    d->SetDetailPrototypes({grass});
    d->SetDetailResolution(8, 8);
    DetailGrid tuft(1, 1, 1, 3);
    // A single filled cell off the diagonal makes swapped rows and columns show up when the whole
    // layer is compared.
    d->SetDetailLayer(5, 6, 0, tuft);
    TreeInstance tree;
    tree.position = {0.3f, 0.1f, 0.7f};
    tree.heightScale = 1.25f;
    tree.lightmapColor = {10, 20, 30, 40};
    tree.prototypeIndex = 1;
    d->SetTreeInstances({tree});

    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "lumiwing-terrain-test";
    std::filesystem::create_directories(dir);
    // Both formats use the same path, and Load is not told which was written, so it has to
    // recognise the format from the contents.
    for (auto format : {TerrainDataFile::Format::Json, TerrainDataFile::Format::Binary}) {
        SCOPED_TRACE(static_cast<int>(format));
        const auto path = dir / "garden.terrain";
        std::string error;
        ASSERT_TRUE(TerrainDataFile::Save(*d, path, format, &error)) << error;
        auto back = TerrainDataFile::Load(path, &error);
        ASSERT_TRUE(back) << error;
        // Compared without a tolerance, so the JSON text must carry enough digits to restore the
        // same floats.
        EXPECT_EQ(back->heights(), d->heights());
        EXPECT_EQ(back->size(), d->size());
        // Compared with what the data holds rather than with `weights`, since weights that add up
        // to more than 1 may be normalised when set.
        EXPECT_EQ(back->GetAlphamaps(0, 0, 4, 4).values, d->GetAlphamaps(0, 0, 4, 4).values);
        EXPECT_EQ(back->GetDetailLayer(0, 0, 8, 8, 0).values, d->GetDetailLayer(0, 0, 8, 8, 0).values);
        EXPECT_EQ(back->detailPrototypes()[0].minWidth, 3);
        EXPECT_EQ(back->splatPrototypes()[1].tileOffset.y, 2);
        EXPECT_EQ(back->treePrototypes()[1].prefabPath, "Prefabs/Tulip");
        ASSERT_EQ(back->treeInstanceCount(), 1);
        EXPECT_EQ(back->treeInstances()[0].position, tree.position);
        EXPECT_EQ(back->treeInstances()[0].lightmapColor.b, 30);
        EXPECT_EQ(back->treeInstances()[0].prototypeIndex, 1);
    }
    std::filesystem::remove_all(dir);
}

// Every broken file is refused with a reason, before anything of its size is allocated.
TEST_F(TerrainTest, DamagedOrHostileTerrainFilesAreRefused) {
    auto d = Ramp();
    const std::vector<std::uint8_t> good = TerrainDataFile::ToBinary(*d);
    // The undamaged bytes must load first; otherwise the refusals below would prove nothing about
    // the damage.
    ASSERT_TRUE(TerrainDataFile::FromBytes(good));

    // Edits the readable header inside the binary bytes. If the text to replace is absent,
    // replace() throws on npos, so a case cannot go on with unpatched bytes.
    auto patchedHeader = [&](const std::string& from, const std::string& to) {
        std::string text(good.begin(), good.end());
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);  // same length keeps the header's byte count right
        return std::vector<std::uint8_t>(text.begin(), text.end());
    };
    const std::string json = TerrainDataFile::ToJson(*d);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"truncated", std::vector<std::uint8_t>(good.begin(), good.end() - 5)},
        {"trailing bytes",
         [&] {
             auto b = good;
             b.push_back(0);
             return b;
         }()},
        {"resolution past the limit",
         patchedHeader("\"heightmapResolution\":5", "\"heightmapResolution\":9")},
        {"huge resolution", patchedHeader("\"heightmapResolution\":5,", "\"heightmapResolution\":1e9")},
        {"negative plant count", patchedHeader("\"treeCount\":0", "\"treeCount\":-")},
        {"empty", {}},
        {"not a terrain", std::vector<std::uint8_t>{'{', '}'}},
        {"json with a short height list",
         [&] {
             auto j = nlohmann::json::parse(json);
             // Leaves 24 heights for a 5 × 5 grid, which needs 25, in JSON that still parses.
             j["heights"].erase(j["heights"].size() - 1);
             const std::string t = j.dump();
             return std::vector<std::uint8_t>(t.begin(), t.end());
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh for each case, so a message left from an earlier one cannot satisfy the check.
        std::string error;
        EXPECT_FALSE(TerrainDataFile::FromBytes(c.bytes, &error));
        EXPECT_FALSE(error.empty());
    }
}
