// `lumiwing --scene "Old Sycamore" --edit` as a level designer runs it, in a window: the space bar
// shows the tools, a held button raises the ground under the mouse, and after quitting the garden's
// stored terrain file is byte for byte what it was.
#include <gtest/gtest.h>

#include <fstream>

#include "content/tools/LevelBuilder.h"
#include "engine/image/PixelImage.h"
#include "engine/image/PngCodec.h"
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
    const std::string shot = (folder / "edit.png").string();
    GameProcess editor(folder / "run",
                       {"--scene", "Old Sycamore", "--edit", "--seconds", "3.5", "--fixed-dt", "--fps", "20",
                        "--size", "1280x720", "--input", script, "--screenshot", shot},
                       {"SDL_VIDEODRIVER=offscreen"});
    ASSERT_EQ(editor.Wait(), 0) << editor.errors();
    const nlohmann::json s = editor.Snapshot();
    ASSERT_TRUE(s["terrainEditor"].is_object()) << s.dump();
    EXPECT_EQ(s["terrainEditor"]["painting"], true);
    EXPECT_EQ(s["terrainEditor"]["mode"], "height");
    EXPECT_GT(s["terrainEditor"]["heightsEdited"].get<int>(), 0);
    EXPECT_TRUE(Slurp(file) == before) << "the stored terrain changed";

    // The tools are drawn: the light "Height" button in the top left corner, over the sky.
    const std::string png = Slurp(shot);
    eng::PixelImage image;
    std::string error;
    ASSERT_TRUE(
        eng::PngCodec::Decode({reinterpret_cast<const std::uint8_t*>(png.data()), png.size()}, image, error))
        << error;
    int light = 0;
    for (int y = 14; y < 36; ++y)
        for (int x = 14; x < 96; ++x) {
            const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
            light += p[0] > 215 && p[1] > 205 && p[2] > 170;
        }
    EXPECT_GT(light, 22 * 82 / 2);
}

}  // namespace
