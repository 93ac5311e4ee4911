// Test support: pictures of the game's screens in a real GL window (SDL's offscreen driver) at the
// screen sizes the game is made for. Each screen is reached the way a player reaches it (the title
// flow, a garden through the room list, the painting window through its button) and photographed
// at the end of the run with its final snapshot. Window tests of the gardens' looks take their
// pictures here: ScreenPicturePath names the file of a screen at a size, TakeScreen makes it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/image/PixelImage.h"
#include "engine/image/PngCodec.h"
#include "tests/integration/GameProcess.h"

namespace gametest {

struct ScreenSize {
    int w, h;
    std::string Text() const { return std::to_string(w) + "x" + std::to_string(h); }
};

inline constexpr ScreenSize kScreenSizes[] = {{800, 600}, {1280, 720}, {1920, 1080}};

// The screens: "title" (the first screen), "rooms" (the room list of the room service on this
// computer), "flight" (flying forward in Old Sycamore), "painting" (the painting window open in Old
// Sycamore), "night" (landed in Jardin de Nuit).
inline const std::vector<std::string>& ScreenNames() {
    static const std::vector<std::string> names = {"title", "rooms", "flight", "painting", "night"};
    return names;
}

// Where the picture of a screen at a size is kept: $LUMIWING_SCREEN_PICTURES when set (to look at
// them afterwards), else the test's temporary folder.
inline std::filesystem::path ScreenPicturePath(const std::string& screen, const ScreenSize& size) {
    const char* keep = std::getenv("LUMIWING_SCREEN_PICTURES");
    const std::filesystem::path folder = keep && *keep ? std::filesystem::path(keep) : TestFolder("screens");
    std::filesystem::create_directories(folder);
    return folder / (screen + "-" + size.Text() + ".png");
}

struct ScreenShot {
    bool taken = false;  // false: no picture (no GL window on this machine, or the run failed)
    int exitCode = -1;
    std::string errors;
    nlohmann::json snapshot;
    eng::PixelImage image;
};

// How each screen is reached: the game's arguments, the input script, and the snapshot that shows
// the screen is up; the picture is taken `settle` seconds of game time after that.
struct ScreenRecipe {
    std::vector<std::string> args;
    std::string script;
    std::function<bool(const nlohmann::json&)> reached;
    double settle = 1.5;
};

inline ScreenRecipe RecipeFor(const std::string& screen) {
    using nlohmann::json;
    const auto held = [](const json& s, const char* key) {
        for (const json& k : s.value("keysHeld", json::array()))
            if (k == key) return true;
        return false;
    };
    const auto playing = [](const json& s) { return s.value("gameState", "") == "Play"; };
    if (screen == "title")
        return {{}, "0 wait title.menu Splash\n", [](const json& s) {
                    return s.value(json::json_pointer("/title/menu"), json()) == "Splash";
                }};
    if (screen == "rooms")
        return {{"--name", "Ann"}, "0 wait title.menu Room\n", [](const json& s) {
                    return s.value(json::json_pointer("/title/menu"), json()) == "Room";
                }};
    if (screen == "flight")
        return {{"--name", "Ann", "--room", "0", "--seed", "5"},
                "0 wait gameState Play\n0 wait creature.flying true\n0.2 key down w\n",
                [=](const json& s) { return playing(s) && held(s, "w"); }};
    if (screen == "painting")
        return {{"--name", "Ann", "--room", "0", "--seed", "5"},
                "0 wait gameState Play\n0 wait creature.flying false\n0.3 mouse at PaintButton\n"
                "0.8 mouse down 0\n1.6 mouse up 0\n",
                [](const json& s) { return s.value("painting", false); },
                2.0};
    // "night"
    return {{"--name", "Ann", "--room", "2", "--seed", "5"}, "0 wait gameState Play\n", playing, 2.0};
}

// Runs the game to the screen at the size (paced in real time: with software GL a garden frame can
// take a good part of a second) and reads back its picture and final snapshot. The game is asked to
// quit once the screen has been up for its settle time, so a slow machine only makes it later.
inline ScreenShot TakeScreen(const std::string& screen, const ScreenSize& size) {
    const ScreenRecipe recipe = RecipeFor(screen);
    const std::string tag = screen + "-" + size.Text();
    const std::filesystem::path inputs = TestFolder("screens-input");
    std::filesystem::create_directories(inputs);
    const std::filesystem::path scriptFile = inputs / (tag + ".txt");
    std::ofstream(scriptFile) << recipe.script;
    const std::filesystem::path picture = ScreenPicturePath(screen, size);
    std::filesystem::remove(picture);
    std::vector<std::string> args = {"--size",        size.Text(),     "--seconds", "600",
                                     "--state-every", "0.25",          "--input",   scriptFile.string(),
                                     "--screenshot",  picture.string()};
    args.insert(args.end(), recipe.args.begin(), recipe.args.end());

    ScreenShot shot;
    // On a loaded machine a garden can take so long to load that its connection times out and the
    // game goes back to the room list saying so; that run is tried again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        GameProcess game(TestFolder("screen-" + tag), args, {"SDL_VIDEODRIVER=offscreen"});
        double since = -1;
        bool sentBack = false;
        game.WaitForLine(
            [&](const nlohmann::json& s) {
                const nlohmann::json notice =
                    s.value(nlohmann::json::json_pointer("/title/notice"), nlohmann::json());
                if (notice.is_string() && !notice.get<std::string>().empty()) return sentBack = true;
                if (!recipe.reached(s)) return false;
                const double t = s.value("time", 0.0);
                if (since < 0 || t < since) since = t;
                return t >= since + recipe.settle;
            },
            std::chrono::seconds(240));
        game.Quit();
        shot.exitCode = game.Wait();
        shot.errors = game.errors();
        shot.snapshot = game.Snapshot();
        if (!sentBack) break;
    }
    std::ifstream in(picture, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    std::string error;
    shot.taken = !bytes.empty() && eng::PngCodec::Decode(bytes, shot.image, error) &&
                 shot.image.width == size.w && shot.image.height == size.h;
    return shot;
}

}  // namespace gametest
