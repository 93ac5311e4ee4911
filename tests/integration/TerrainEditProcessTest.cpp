// `lumiwing --scene "Old Sycamore" --edit` as a level designer runs it: the space bar shows the
// tools, a held button raises the ground under the mouse, and after quitting the garden's stored
// terrain file is byte for byte what it was.
#include <gtest/gtest.h>

#include <fstream>

#include "content/tools/LevelBuilder.h"
#include "tests/integration/GameProcess.h"

namespace {

using gametest::GameProcess;
using gametest::Slurp;
using gametest::TestFolder;

TEST(TerrainEditProcessTest, EditingAGardenChangesItsGroundAndLeavesTheStoredTerrainAsItWas) {
    const auto file = content::LevelBuilder::LevelFolder(content::LevelBuilder::DefaultContentDir(),
                                                         content::Garden::OldSycamore) /
                      content::LevelBuilder::kTerrainFile;
    const std::string before = Slurp(file);
    ASSERT_FALSE(before.empty());
    const std::filesystem::path folder = TestFolder("terrain-edit");
    std::filesystem::create_directories(folder);
    const std::string script = (folder / "edit.txt").string();
    std::ofstream(script) << "0.5 key down space\n0.6 key up space\n1.0 mouse move 640 500\n"
                             "1.1 mouse down 0\n3.0 mouse up 0\n";
    GameProcess editor(folder / "run", {"--headless", "--scene", "Old Sycamore", "--edit", "--seconds", "3.5",
                                        "--fixed-dt", "--input", script});
    ASSERT_EQ(editor.Wait(), 0) << editor.errors();
    const nlohmann::json s = editor.Snapshot();
    ASSERT_TRUE(s["terrainEditor"].is_object()) << s.dump();
    EXPECT_EQ(s["terrainEditor"]["painting"], true);
    EXPECT_EQ(s["terrainEditor"]["mode"], "height");
    EXPECT_GT(s["terrainEditor"]["heightsEdited"].get<int>(), 0);
    EXPECT_TRUE(Slurp(file) == before) << "the stored terrain changed";
}

}  // namespace
