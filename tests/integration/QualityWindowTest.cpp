// The quality options in a real GL window (SDL's offscreen driver), chosen the way a player's stored
// choice is: the butterfly gliding over the flight test meadow throws a shadow on the ground below it
// at every shadow level but "Off", and texture quality "Low" leaves a fraction of the texture memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Prefs.h"
#include "engine/image/PixelImage.h"
#include "engine/image/PngCodec.h"
#include "tests/integration/GameProcess.h"

namespace {

using gametest::GameProcess;
using gametest::TestFolder;

struct QualityRun {
    std::string name;
    std::string stored;  // the stored quality text: filtering;aa;texture;shader;shadows;lod
    std::filesystem::path data = {};
    std::unique_ptr<GameProcess> game = {};
};

// A data folder holding nothing but the stored quality choice.
std::filesystem::path StoreQuality(const std::string& name, const std::string& text) {
    const auto data = TestFolder("quality-data-" + name);
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    eng::Prefs::Open(data / "prefs.sqlite3");
    eng::Prefs::SetString("Quality-Lumiwing", text);
    eng::Prefs::Close();
    return data;
}

eng::PixelImage ReadShot(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    eng::PixelImage image;
    std::string error;
    EXPECT_TRUE(eng::PngCodec::Decode(bytes, image, error)) << path << ": " << error;
    return image;
}

// Ground pixels in the shade: the meadow's green well below its sunlit brightness. The butterfly
// glides high above the ground, so below it on screen there is only meadow and its shadow.
int ShadedGround(const eng::PixelImage& image) {
    int count = 0;
    for (int y = image.height * 3 / 5; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
            if (p[1] < 130 && p[1] > p[0] && p[1] > p[2]) ++count;
        }
    }
    return count;
}

TEST(QualityWindowTest, TheButterflyCastsAShadowAtEveryLevelButOff) {
    std::vector<QualityRun> runs(4);
    const char* const table[4][2] = {{"shadows-off", "1;0;0;2;0;3"},
                                     {"shadows-low", "1;0;0;2;1;3"},
                                     {"shadows-medium", "1;0;0;2;2;3"},
                                     {"shadows-high", "1;0;0;2;3;3"}};
    for (std::size_t i = 0; i < runs.size(); ++i) {
        runs[i].name = table[i][0];
        runs[i].stored = table[i][1];
    }
    // All at once: each is a separate game with its own window.
    for (QualityRun& run : runs) {
        run.data = StoreQuality(run.name, run.stored);
        const auto folder = TestFolder("quality-" + run.name);
        run.game = std::make_unique<GameProcess>(
            folder,
            std::vector<std::string>{"--data-dir", run.data.string(), "--scene", "flight test", "--seconds",
                                     "7", "--fixed-dt", "--seed", "1", "--size", "640x360", "--screenshot",
                                     (folder / "shot.png").string()},
            std::vector<std::string>{"SDL_VIDEODRIVER=offscreen"});
    }
    std::vector<int> shaded;
    for (QualityRun& run : runs) {
        ASSERT_EQ(run.game->Wait(), 0) << run.name << run.game->errors();
        shaded.push_back(ShadedGround(ReadShot(TestFolder("quality-" + run.name) / "shot.png")));
        std::filesystem::remove_all(run.data);
    }
    EXPECT_EQ(runs[0].game->Snapshot()["quality"]["shadows"]["name"], "Off");
    EXPECT_EQ(runs[3].game->Snapshot()["quality"]["shadows"]["name"], "High");
    EXPECT_EQ(shaded[0], 0) << "no shadow at Off";
    for (std::size_t level = 1; level <= 3; ++level)
        EXPECT_GT(shaded[level], 150) << runs[level].name;
}

// Mean brightness of the 7 x 7 pixels round (x, y).
double BrightnessAround(const eng::PixelImage& image, int x, int y) {
    double sum = 0;
    int n = 0;
    for (int yy = std::max(0, y - 3); yy <= std::min(image.height - 1, y + 3); ++yy)
        for (int xx = std::max(0, x - 3); xx <= std::min(image.width - 1, x + 3); ++xx) {
            const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(yy) * image.width + xx) * 4];
            sum += 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
            ++n;
        }
    return n ? sum / n : 0;
}

// In each garden a butterfly held above open ground: the ground where the sunlight through it lands
// (the scene reports that screen point) is clearly darker at every shadow level than at "Off", also
// under Golden Pond's low sun and Jardin de Nuit's moon.
TEST(QualityWindowTest, TheButterflysShadowShowsClearlyInEveryGarden) {
    const char* const gardens[] = {"Old Sycamore", "Golden Pond", "Jardin de Nuit"};
    const char* const stored[4] = {"1;0;0;2;0;3", "1;0;0;2;1;3", "1;0;0;2;2;3", "1;0;0;2;3;3"};
    for (const char* garden : gardens) {
        std::vector<QualityRun> runs(4);
        for (std::size_t level = 0; level < runs.size(); ++level) {
            QualityRun& run = runs[level];
            run.name = std::string("garden-shadow-") + std::to_string(level) + "-" + std::to_string(garden[0]);
            run.stored = stored[level];
            run.data = StoreQuality(run.name, run.stored);
            const auto folder = TestFolder("quality-" + run.name);
            run.game = std::make_unique<GameProcess>(
                folder,
                std::vector<std::string>{"--data-dir", run.data.string(), "--scene",
                                         std::string("shadow test ") + garden, "--frames", "3", "--fixed-dt",
                                         "--size", "640x360", "--screenshot", (folder / "shot.png").string()},
                std::vector<std::string>{"SDL_VIDEODRIVER=offscreen"});
        }
        std::vector<double> brightness;
        for (QualityRun& run : runs) {
            ASSERT_EQ(run.game->Wait(), 0) << run.name << run.game->errors();
            const auto probe = run.game->Snapshot()["shadowProbe"];
            ASSERT_TRUE(probe.is_object()) << garden << ": the shadow point is off screen";
            const auto shot = ReadShot(TestFolder("quality-" + run.name) / "shot.png");
            ASSERT_EQ(shot.width, 640);
            brightness.push_back(BrightnessAround(shot, static_cast<int>(probe["x"].get<double>()),
                                                  static_cast<int>(probe["y"].get<double>())));
            std::filesystem::remove_all(run.data);
        }
        ASSERT_GT(brightness[0], 5) << garden << ": the sunlit ground";
        for (std::size_t level = 1; level <= 3; ++level)
            EXPECT_LT(brightness[level], 0.65 * brightness[0])
                << garden << " at shadow level " << level << ": " << brightness[level] << " against "
                << brightness[0] << " at Off";
    }
}

TEST(QualityWindowTest, LowTexturesTakeAFractionOfTheMemoryInAGarden) {
    std::vector<QualityRun> runs(2);
    runs[0] = {"textures-high", "1;0;0;2;0;3"};
    runs[1] = {"textures-low", "1;0;2;2;0;3"};
    for (QualityRun& run : runs) {
        run.data = StoreQuality(run.name, run.stored);
        run.game = std::make_unique<GameProcess>(
            TestFolder("quality-" + run.name),
            std::vector<std::string>{"--data-dir", run.data.string(), "--scene", "Old Sycamore", "--frames",
                                     "2", "--fixed-dt"},
            std::vector<std::string>{"SDL_VIDEODRIVER=offscreen"});
    }
    std::vector<double> memory;
    for (QualityRun& run : runs) {
        ASSERT_EQ(run.game->Wait(), 0) << run.name << run.game->errors();
        memory.push_back(run.game->Snapshot()["quality"]["mipmappedTextureMemory"].get<double>());
        std::filesystem::remove_all(run.data);
    }
    EXPECT_EQ(runs[1].game->Snapshot()["quality"]["textureQuality"]["name"], "Low");
    // Two mip levels fewer leave a sixteenth of every mipmapped picture (a little more where a side
    // reaches one pixel); font atlases and painted pictures have no mips and keep their size.
    ASSERT_GT(memory[0], 1e5);
    EXPECT_LT(memory[1], 0.1 * memory[0]);
}

}  // namespace
