// Test support: Ann's timed painting session of the whole-game paint tests. She flies, lands,
// opens the painting window, paints a stroke, fills, undoes once and saves at kSaveAt.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace painttest {

// Interface coordinates on the default 1280 x 720 screen. Ann flies forward for four seconds and
// lands; the painting view then shows her from above, wings spread around the screen's middle
// left of the tools panel. The panel's fill tool, undo and save buttons sit where the window's
// layout puts them for this screen.
inline constexpr double kSaveAt = 19.6;
inline constexpr const char* kPaintScript = R"(
4.5 key down w
8.5 key up w
15.0 mouse move 1236 46
15.05 mouse down 0
15.15 mouse up 0
16.0 mouse move 470 290
16.05 mouse down 0
16.15 mouse move 500 292
16.25 mouse move 530 294
16.35 mouse move 560 296
16.45 mouse move 590 298
16.5 mouse up 0
17.0 mouse move 946 72
17.05 mouse down 0
17.1 mouse up 0
17.5 mouse move 540 410
17.55 mouse down 0
17.6 mouse up 0
18.5 mouse move 1091 672
18.55 mouse down 0
18.6 mouse up 0
19.55 mouse move 1232 672
19.6 mouse down 0
19.65 mouse up 0
20.0 mouse move 640 700
)";

inline std::string PaintScript(const std::string& folder) {
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/paint.txt";
    std::ofstream(path) << kPaintScript;
    return path;
}

}  // namespace painttest
