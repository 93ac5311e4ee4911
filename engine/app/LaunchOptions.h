// LaunchOptions: everything the command line can say, parsed and checked by CommandLine. Absent
// optional values mean "not given": the layer that uses them falls back to its setting or default.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace eng {

struct LaunchOptions {
    bool help = false;
    bool headless = false;
    std::optional<std::string> server;  // "embedded" or "HOST:PORT"
    std::optional<std::string> name;    // typed into the title's name field
    std::optional<int> room;            // 0..15, pressed in the room list
    std::optional<int> frames;          // stop after this many frames
    std::optional<double> seconds;      // stop after this much game time
    int fps = 60;
    bool fixedDt = false;  // frames as fast as possible, each exactly 1/fps
    std::optional<std::uint64_t> seed;
    std::optional<std::filesystem::path> input;       // timed input script
    std::optional<std::filesystem::path> stateOut;    // JSON snapshot at exit (JSON Lines with stateEvery)
    std::optional<double> stateEvery;                 // seconds of game time between snapshots
    std::optional<std::filesystem::path> screenshot;  // PNG of the last frame (window mode)
    std::optional<std::filesystem::path> dataDir;     // stored settings and log
    int width = 1280;
    int height = 720;
    std::optional<std::string> scene;  // opened instead of "splash"
    bool edit = false;                       // with --scene: the terrain editor on its terrain
    std::optional<std::string> wingService;  // http(s) address of the wing service
};

}  // namespace eng
