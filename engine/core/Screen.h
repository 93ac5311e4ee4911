// The screen the game lays itself out on: size in pixels and density. The platform sets it; headless
// runs use the --size of the command line (1280 x 720 by default).
#pragma once

namespace eng {

class Screen {
  public:
    static int width;   // pixels
    static int height;  // pixels
    static float dpi;   // dots per inch; 96 when the platform cannot tell

    static void Set(int width, int height, float dpi);
    static void Reset();  // 1280 x 720 at 96 dpi
};

}  // namespace eng
