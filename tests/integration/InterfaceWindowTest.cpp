// The game's screens in a real GL window at every screen size it is made for: each named control of
// both interfaces (the snapshot's "interface") lies inside the screen, the screen shows what it is
// for, and the title's butterflies are drawn over the garden behind it.
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "engine/math/Rect.h"
#include "tests/integration/ScreenPictures.h"

namespace {

using gametest::ScreenShot;
using gametest::ScreenSize;
using nlohmann::json;

std::map<std::string, eng::Rect> Controls(const json& snapshot) {
    std::map<std::string, eng::Rect> shown;
    if (!snapshot.contains("interface")) return shown;
    for (const json& c : snapshot["interface"])
        shown[c["name"].get<std::string>()] =
            eng::Rect(c["rect"][0], c["rect"][1], c["rect"][2], c["rect"][3]);
    return shown;
}

// Pixels of the default wing picture's orange (lit or in shade) inside the box.
int OrangeIn(const eng::PixelImage& image, const eng::Rect& box) {
    int n = 0;
    for (int y = static_cast<int>(box.y); y < static_cast<int>(box.yMax()); ++y)
        for (int x = static_cast<int>(box.x); x < static_cast<int>(box.xMax()); ++x) {
            const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
            if (p[0] > 150 && p[1] > 60 && p[1] < 190 && p[2] < 90 && p[0] > p[1] + 50) ++n;
        }
    return n;
}

// The controls each screen must show, beside any others.
const std::map<std::string, std::vector<std::string>>& Expected() {
    static const std::map<std::string, std::vector<std::string>> expected = {
        {"title", {"Name", "Help", "Settings"}},
        {"rooms", {"Level0", "Level3", "Level15", "RoomPanel/BackButton"}},
        {"flight", {"UpvoteCounter", "ChatButton"}},
        {"painting", {"tool-paint", "tool-save", "Palette", "brush-0"}},
        {"night", {"UpvoteCounter", "ChatButton"}},
    };
    return expected;
}

class InterfaceWindowTest : public ::testing::TestWithParam<std::tuple<std::string, ScreenSize>> {};

TEST_P(InterfaceWindowTest, EveryNamedControlLiesInsideTheScreen) {
    const auto& [screen, size] = GetParam();
    const ScreenShot shot = gametest::TakeScreen(screen, size);
    if (!shot.taken && shot.errors.find("window") != std::string::npos)
        GTEST_SKIP() << "no GL window on this machine: " << shot.errors;
    ASSERT_EQ(shot.exitCode, 0) << shot.errors;
    ASSERT_TRUE(shot.taken) << shot.errors;
    const json& s = shot.snapshot;
    const std::map<std::string, std::pair<std::string, json>> reached = {
        {"title", {"/title/menu", "Splash"}}, {"rooms", {"/title/menu", "Room"}},
        {"flight", {"/gameState", "Play"}},   {"painting", {"/painting", true}},
        {"night", {"/gameState", "Play"}},
    };
    const auto& [key, value] = reached.at(screen);
    EXPECT_EQ(s.value(json::json_pointer(key), json()), value) << key;

    const auto shown = Controls(s);
    for (const std::string& name : Expected().at(screen)) {
        bool found = false;
        for (const json& c : s["interface"])
            found = found || c["name"] == name || c["path"].get<std::string>().ends_with(name);
        EXPECT_TRUE(found) << name << " not shown: " << s["interface"].dump();
    }
    const eng::Rect whole(0, 0, static_cast<float>(size.w), static_cast<float>(size.h));
    for (const json& c : s["interface"]) {
        const eng::Rect r(c["rect"][0], c["rect"][1], c["rect"][2], c["rect"][3]);
        if (r.width <= 0 || r.height <= 0) continue;  // laid out but not drawn
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.xMax() <= whole.width + 0.5f && r.yMax() <= whole.height + 0.5f)
            << c["path"] << " at " << r.x << "," << r.y << " " << r.width << "x" << r.height;
    }

    if (screen == "title") {
        // The butterflies flap in front of the garden, outside the card in the middle.
        const float third = static_cast<float>(size.w) / 3;
        EXPECT_GT(OrangeIn(shot.image, eng::Rect(0, 0, third, whole.height)) +
                      OrangeIn(shot.image, eng::Rect(2 * third, 0, third, whole.height)),
                  20)
            << "no title butterfly beside the card";
    }
    if (screen == "painting") {
        // The panel keeps clear of the wings, which the painting view shows across about 0.43 of the
        // screen's height in its middle.
        for (const char* name : {"Palette", "tool-paint"})
            EXPECT_GT(shown.at(name).x, 0.5f * whole.width + 0.2f * whole.height) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, InterfaceWindowTest,
                         ::testing::Combine(::testing::ValuesIn(gametest::ScreenNames()),
                                            ::testing::ValuesIn(gametest::kScreenSizes)),
                         [](const auto& info) {
                             return std::get<0>(info.param) + "_" + std::get<1>(info.param).Text();
                         });

}  // namespace
