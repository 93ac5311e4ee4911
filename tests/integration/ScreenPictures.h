// Test support: pictures of the game's screens in a real GL window (SDL's offscreen driver) at the
// screen sizes the game is made for. Each screen is reached the way a player reaches it (the title
// flow, a garden through the room list, the painting window through its button) and photographed
// at the end of the run with its final snapshot. Window tests of the gardens' looks take their
// pictures here: ScreenPicturePath names the file of a screen at a size, TakeScreen makes it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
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

// Runs the game to the screen at the size and reads back its picture and final snapshot.
inline ScreenShot TakeScreen(const std::string& screen, const ScreenSize& size) {
    // Paced in real time: with software GL a garden frame takes a good part of a second, and the
    // waits below make the scripts independent of how many frames that leaves.
    std::vector<std::string> args = {"--size", size.Text()};
    std::string script;
    std::string seconds = "3";
    if (screen == "title") {
        script = "0 wait title.menu Splash\n";
    } else if (screen == "rooms") {
        args.insert(args.end(), {"--name", "Ann"});
        script = "0 wait title.menu Room\n";
        seconds = "4";
    } else if (screen == "flight") {
        args.insert(args.end(), {"--name", "Ann", "--room", "0", "--seed", "5"});
        script = "0 wait gameState Play\n0 wait creature.flying true\n0.2 key down w\n";
        seconds = "14";
    } else if (screen == "painting") {
        args.insert(args.end(), {"--name", "Ann", "--room", "0", "--seed", "5"});
        script =
            "0 wait gameState Play\n0 wait creature.flying false\n0.3 mouse at PaintButton\n0.8 mouse down "
            "0\n"
            "1.6 mouse up 0\n1.6 wait painting true\n";
        seconds = "20";
    } else if (screen == "night") {
        args.insert(args.end(), {"--name", "Ann", "--room", "2", "--seed", "5"});
        script = "0 wait gameState Play\n";
        seconds = "12";
    }
    const std::string tag = screen + "-" + size.Text();
    const std::filesystem::path inputs = TestFolder("screens-input");
    std::filesystem::create_directories(inputs);
    const std::filesystem::path scriptFile = inputs / (tag + ".txt");
    std::ofstream(scriptFile) << script;
    const std::filesystem::path picture = ScreenPicturePath(screen, size);
    std::filesystem::remove(picture);
    args.insert(args.end(),
                {"--seconds", seconds, "--input", scriptFile.string(), "--screenshot", picture.string()});

    ScreenShot shot;
    GameProcess game(TestFolder("screen-" + tag), args, {"SDL_VIDEODRIVER=offscreen"});
    shot.exitCode = game.Wait();
    shot.errors = game.errors();
    shot.snapshot = game.Snapshot();
    std::ifstream in(picture, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    std::string error;
    shot.taken = !bytes.empty() && eng::PngCodec::Decode(bytes, shot.image, error) &&
                 shot.image.width == size.w && shot.image.height == size.h;
    return shot;
}

}  // namespace gametest
