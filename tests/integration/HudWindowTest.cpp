// The heads-up display in a real GL window (SDL's offscreen driver) beside another player, at the
// smallest and the largest screen it is made for: every control inside the screen and clear of the
// painting button, the buttons under the other player's name, and the icons really drawn.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "engine/image/PixelImage.h"
#include "engine/image/PngCodec.h"
#include "engine/math/Rect.h"
#include "tests/integration/GameProcess.h"
#include "tests/integration/RoomsProcess.h"

namespace {

using gametest::GameProcess;
using gametest::TestFolder;
using nlohmann::json;

struct Size {
    int w, h;
    const char* room;
};

// Share of the rectangle's pixels in the icons' cream.
double CreamShare(const eng::PixelImage& image, const eng::Rect& r) {
    int cream = 0, all = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x) {
            const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
            cream += p[0] > 215 && p[1] > 205 && p[2] > 160 && p[2] < 235 ? 1 : 0;
            ++all;
        }
    return all ? static_cast<double>(cream) / all : 0;
}

TEST(HudWindowTest, TheDisplayFitsTheScreenBesideThePaintButtonAndShowsTheButtonsUnderANearbyName) {
    roomtest::RoomsProcess rooms;
    ASSERT_NE(rooms.Port(), 0) << rooms.Log();
    const auto inputs = TestFolder("hud-window-input");
    std::filesystem::create_directories(inputs);
    const std::string script = (inputs / "wait.txt").string();
    std::ofstream(script) << "0 wait gameState Play\n0 wait remotes.0.name Bob\n";
    for (const Size& size : {Size{800, 600, "0"}, Size{1920, 1080, "3"}}) {
        const std::string tag = std::to_string(size.w);
        // Same seed, same spawn point: Bob is close to Ann and in her view. He stays until her run
        // is over, however long her window takes to open (he is stopped then).
        GameProcess bob(TestFolder("hud-window-bob-" + tag),
                        {"--headless", "--server", rooms.Address(), "--name", "Bob", "--room", size.room,
                         "--seconds", "300", "--seed", "11"});
        const std::string shot = (inputs / ("hud-" + tag + ".png")).string();
        GameProcess ann(
            TestFolder("hud-window-ann-" + tag),
            {"--server", rooms.Address(), "--name", "Ann", "--room", size.room, "--seconds", "120", "--seed",
             "11", "--size", std::to_string(size.w) + "x" + std::to_string(size.h), "--input", script,
             "--screenshot", shot, "--state-every", "0.5"},
            {"SDL_VIDEODRIVER=offscreen"});
        // Both glide down from the spawn point; Ann, whose window is slower to open, comes later.
        // She looks at Bob for a second after she has landed beside him with him listed, so that
        // his copy and her camera stand where they will stay, however late that comes on a busy
        // machine; then she closes the game (her run length only bounds a failing run).
        EXPECT_TRUE(ann.WaitForLines(
            [](const std::vector<json>& lines) {
                double landedAt = -1;
                for (const json& s : lines) {
                    const bool listed = s.contains("remotes") && !s["remotes"].empty();
                    const bool landed = s.contains("creature") && s["creature"].is_object() &&
                                        s["creature"].value("flying", true) == false;
                    if (landedAt < 0 && listed && landed) landedAt = s["time"].get<double>();
                    if (landedAt >= 0 && s["time"].get<double>() >= landedAt + 1) return true;
                }
                return false;
            },
            std::chrono::seconds(200)))
            << ann.errors();
        ASSERT_EQ(ann.Terminate(), 0) << ann.errors();

        const json end = ann.Snapshot();
        const float w = static_cast<float>(size.w), h = static_cast<float>(size.h);
        const eng::Rect screen(0, 0, w, h), paintButton(w - 0.11f * h, 10, 0.1f * h, 0.1f * h);
        std::map<std::string, eng::Rect> shown;
        for (const json& c : end["interface"])
            shown[c["name"]] = eng::Rect(c["rect"][0], c["rect"][1], c["rect"][2], c["rect"][3]);
        for (const char* name : {"UpvoteCounter", "ChatButton", "Upvote:Bob", "Heart:Bob"}) {
            ASSERT_TRUE(shown.count(name)) << name << " at " << tag << ": " << end["interface"].dump();
            const eng::Rect& r = shown[name];
            EXPECT_TRUE(screen.Contains(eng::Vector2(r.x, r.y)) &&
                        screen.Contains(eng::Vector2(r.xMax(), r.yMax())))
                << name << " at " << tag;
            EXPECT_FALSE(r.Overlaps(paintButton)) << name << " at " << tag;
        }

        std::ifstream in(shot, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        eng::PixelImage image;
        std::string error;
        ASSERT_TRUE(eng::PngCodec::Decode(bytes, image, error)) << error;
        ASSERT_EQ(image.width, size.w);
        for (const char* name : {"UpvoteCounter", "Upvote:Bob"})
            EXPECT_GT(CreamShare(image, shown[name]), 0.3) << name << " not drawn at " << tag;
    }
}

}  // namespace
