// Helpers of the window tests: run the real lumiwing binary in a GL window (offscreen EGL, Xvfb, or
// no video device at all) in a folder of its own, and read back what it wrote.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/image/PixelImage.h"

namespace e2e {

enum class Video { Offscreen, Xvfb, Missing };

// Runs lumiwing with `arguments` in `dir` (stderr to err.txt, stdout to out.txt); true when it exited 0.
inline bool RunLumiwing(const std::filesystem::path& dir, Video video,
                        const std::vector<std::string>& arguments) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(127);
        std::freopen("err.txt", "w", stderr);
        std::freopen("out.txt", "w", stdout);
        std::vector<std::string> args;
        if (video == Video::Xvfb) {
            unsetenv("SDL_VIDEODRIVER");
            args = {"xvfb-run", "-a", "-s", "-screen 0 1280x720x24"};
        } else if (video == Video::Offscreen) {
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
        } else {
            // A driver SDL does not have: as on a machine without any video device.
            setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
        }
        args.emplace_back(LUMIWING_BINARY);
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Offscreen first, Xvfb when that gave no screenshot: true when `dir`/shot.png was written.
inline bool RunWithScreenshot(const std::filesystem::path& dir, const std::vector<std::string>& arguments) {
    if (RunLumiwing(dir, Video::Offscreen, arguments) && std::filesystem::exists(dir / "shot.png"))
        return true;
    return RunLumiwing(dir, Video::Xvfb, arguments) && std::filesystem::exists(dir / "shot.png");
}

inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    const std::string text = ReadText(path);
    return {text.begin(), text.end()};
}

struct Rgb {
    int r, g, b;
};

inline Rgb PixelAt(const eng::PixelImage& image, int x, int yFromTop) {
    const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(yFromTop) * image.width + x) * 4];
    return {p[0], p[1], p[2]};
}

}  // namespace e2e
