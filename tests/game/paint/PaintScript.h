// Test support: Ann's painting session of the whole-game paint tests. She flies, lands, opens the
// painting window, paints a stroke, fills, undoes once and saves; the script waits for the game.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace painttest {

// Ann flies forward for four seconds once she is in the garden and, once landed, opens the painting
// window by its button. The painting view then shows her from above, wings spread around the
// screen's middle left of the tools panel (1280 x 720); the fill tool, undo and save are pressed by
// name.
inline constexpr const char* kPaintScript = R"(
0    wait gameState Play
0.5  key down w
4.5  key up w
4.5  wait creature.flying false
5.0  mouse at PaintButton
5.05 mouse down 0
5.15 mouse up 0
5.15 wait painting true
6.0  mouse move 470 290
6.05 mouse down 0
6.15 mouse move 500 292
6.25 mouse move 530 294
6.35 mouse move 560 296
6.45 mouse move 590 298
6.5  mouse up 0
7.0  mouse at tool-fill
7.05 mouse down 0
7.1  mouse up 0
7.5  mouse move 540 410
7.55 mouse down 0
7.6  mouse up 0
8.5  mouse at tool-undo
8.55 mouse down 0
8.6  mouse up 0
9.55 mouse at tool-save
9.6  mouse down 0
9.65 mouse up 0
9.65 wait painting false
10.0 mouse move 640 700
)";

// `before` goes ahead of the session: lines at time 0 (a wait) hold it all up.
inline std::string PaintScript(const std::string& folder, const std::string& before = {}) {
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/paint.txt";
    std::ofstream(path) << before << kPaintScript;
    return path;
}

}  // namespace painttest
