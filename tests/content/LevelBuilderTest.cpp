// Tests of content/tools/LevelBuilder: the committed garden pictures rebuild the committed terrain
// data byte for byte, the built world tile repeats, and bad source files are refused or trimmed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "content/tools/LevelBuilder.h"
#include "engine/core/World.h"
#include "engine/render/Texture2D.h"
#include "engine/terrain/TerrainData.h"

namespace content {
namespace {

namespace fs = std::filesystem;

// Takes garden sources through the whole path of LevelBuilder: generate, save as pictures and a
// plant list, load again, build terrain bytes, and load built terrain. The first two tests only
// read the committed content; the others work in a scratch folder that TearDown deletes. Loaders
// signal failure by an empty result and put the reason in the error string, which the tests print
// or search. ReadFile yields no bytes for a missing file, so an absent terrain file shows up as a
// mismatch.
std::vector<std::uint8_t> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Opening truncates, so the text replaces the whole file, and the temporary stream has closed it
// by the time the function returns.
void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class LevelBuilderTest : public ::testing::Test {
  protected:
    void SetUp() override { eng::World::Reset(); }
    void TearDown() override {
        eng::World::Reset();
        // The path stays empty unless a test called Scratch(), so tests on the committed content
        // delete nothing.
        if (!scratch_.empty()) fs::remove_all(scratch_);
    }
    // The name holds only the process id, so tests in one process use the same folder in turn and
    // depend on TearDown to empty it.
    fs::path Scratch() {
        scratch_ = fs::temp_directory_path() / ("lumiwing-levels-" + std::to_string(::getpid()));
        fs::create_directories(scratch_);
        return scratch_;
    }
    fs::path scratch_;
};

TEST_F(LevelBuilderTest, CommittedPicturesRebuildTheCommittedTerrainByteForByte) {
    for (Garden garden : kGardens) {
        SCOPED_TRACE(std::string(GardenName(garden)));
        const fs::path folder = LevelBuilder::LevelFolder(LevelBuilder::DefaultContentDir(), garden);
        std::string error;
        const auto sources = LevelBuilder::LoadSources(garden, folder, &error);
        ASSERT_TRUE(sources) << error;
        const auto first = LevelBuilder::BuildFile(garden, *sources);
        // A second build from the same sources tells a builder with unsteady output apart from a
        // stale committed file.
        const auto second = LevelBuilder::BuildFile(garden, *sources);
        EXPECT_EQ(first, second);
        // A difference here means the pictures changed without `lumiwing-levels build`.
        EXPECT_TRUE(first == ReadFile(folder / LevelBuilder::kTerrainFile))
            << "terrain.lwt is stale: run lumiwing-levels build \"" << GardenName(garden) << "\"";
    }
}

TEST_F(LevelBuilderTest, TheBuiltWorldTileRepeatsAndEveryPlantStandsOnTheGround) {
    const Garden garden = Garden::GoldenPond;
    std::string error;
    const auto data = LevelBuilder::LoadBuilt(
        LevelBuilder::LevelFolder(LevelBuilder::DefaultContentDir(), garden) / LevelBuilder::kTerrainFile,
        &error);
    ASSERT_TRUE(data) << error;
    EXPECT_EQ(data->size(), eng::Vector3(kTerrainSize, kTerrainHeight, kTerrainSize));
    ASSERT_EQ(data->heightmapResolution(), kHeightPictureSize + 1);
    // Half the terrain (640 units) apart, heights agree everywhere inside the 4q part.
    const int n = data->heightmapResolution(), period = n / 2;
    for (int r = 0; r < 2 * period - period; r += 7)
        for (int c = 0; c < period; c += 5)
            ASSERT_FLOAT_EQ(data->GetHeight(c, r), data->GetHeight(c + period, r + period));
    ASSERT_GT(data->treeInstanceCount(), 400);
    for (const auto& plant : data->treeInstances()) {
        const float ground = data->GetInterpolatedHeight(plant.position.x, plant.position.z);
        // Plant positions are fractions of the terrain size, so y is scaled by kTerrainHeight
        // before it is compared with the ground height in units.
        ASSERT_NEAR(plant.position.y * kTerrainHeight, ground, 0.01f);
    }
    ASSERT_EQ(data->treePrototypes().size(), LevelRecipe(garden).PlantKinds().size());
    EXPECT_EQ(data->splatPrototypes().size(), 4u);
    EXPECT_EQ(data->detailPrototypes().size(), 2u);
}

TEST_F(LevelBuilderTest, SourcesThatDoNotFitAreRefusedWithTheReason) {
    const fs::path folder = Scratch();
    std::string error;
    ASSERT_TRUE(LevelBuilder::SaveSources(LevelBuilder::Generate(Garden::JardinDeNuit), folder, &error))
        << error;
    // Proves that the untouched sources load, so each refusal below comes from the damage done to
    // them.
    ASSERT_TRUE(LevelBuilder::LoadSources(Garden::JardinDeNuit, folder, &error)) << error;

    struct Case {
        const char* what;
        // Runs later, inside the loop, on a freshly saved folder.
        std::function<void()> spoil;
        const char* reason;
    };
    const Case cases[] = {
        {"missing picture", [&] { fs::remove(folder / "grass1.png"); }, "grass1.png"},
        {"not a picture", [&] { WriteText(folder / "weights.png", "not a png"); }, "not a readable picture"},
        {"wrong size",
         [&] {
             // A valid picture of the wrong size has to pass decoding before the size check can
             // refuse it.
             eng::Texture2D small(64, 64, false);
             const auto png = small.EncodeToPNG();
             std::ofstream(folder / "height.png", std::ios::binary)
                 .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
         },
         "needs 512x512"},
        {"not a plant list", [&] { WriteText(folder / "plants.json", "[1, 2"); }, "not a plant list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Saving again repairs the previous case's damage; the removed grass1.png, for example, is
        // back before weights.png is spoilt.
        ASSERT_TRUE(LevelBuilder::SaveSources(LevelBuilder::Generate(Garden::JardinDeNuit), folder, &error));
        c.spoil();
        // Clears old text, so a reason left from an earlier case cannot satisfy the search.
        error.clear();
        EXPECT_FALSE(LevelBuilder::LoadSources(Garden::JardinDeNuit, folder, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST_F(LevelBuilderTest, PlantEntriesThatAreNotWholePlantsAreDroppedAndTheRestKept) {
    const fs::path folder = Scratch();
    std::string error;
    ASSERT_TRUE(LevelBuilder::SaveSources(LevelBuilder::Generate(Garden::JardinDeNuit), folder, &error));
    // Only the plant list is replaced; the pictures stay valid. Of the six entries the first is
    // whole. The others have an unknown kind 99, an x of 9000 far outside the terrain, a negative
    // scale, a kind given as text, and missing fields.
    WriteText(folder / "plants.json", R"({"plants": [
  {"kind": 1, "x": 10.5, "z": -20, "scale": 1.2, "turn": 0.5},
  {"kind": 99, "x": 0, "z": 0, "scale": 1, "turn": 0},
  {"kind": 0, "x": 9000, "z": 0, "scale": 1, "turn": 0},
  {"kind": 0, "x": 1, "z": 1, "scale": -1, "turn": 0},
  {"kind": "daisy", "x": 1, "z": 1, "scale": 1, "turn": 0},
  {"kind": 2, "x": 1}
]})");
    const auto sources = LevelBuilder::LoadSources(Garden::JardinDeNuit, folder, &error);
    // Bad entries do not fail the load, unlike a list that cannot be parsed at all.
    ASSERT_TRUE(sources) << error;
    ASSERT_EQ(sources->plants.size(), 1u);
    EXPECT_EQ(sources->plants[0].kind, 1);
    EXPECT_FLOAT_EQ(sources->plants[0].x, 10.5f);
}

TEST_F(LevelBuilderTest, GeneratedSourcesSurviveTheRoundTripThroughFiles) {
    const fs::path folder = Scratch();
    const LevelSources generated = LevelBuilder::Generate(Garden::OldSycamore);
    std::string error;
    ASSERT_TRUE(LevelBuilder::SaveSources(generated, folder, &error)) << error;
    const auto loaded = LevelBuilder::LoadSources(Garden::OldSycamore, folder, &error);
    ASSERT_TRUE(loaded) << error;
    // Compares the built bytes, so any loss in saving that alters the terrain is noticed.
    EXPECT_EQ(LevelBuilder::BuildFile(Garden::OldSycamore, *loaded),
              LevelBuilder::BuildFile(Garden::OldSycamore, generated));
}

}  // namespace
}  // namespace content
