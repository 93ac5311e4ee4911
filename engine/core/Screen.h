// The screen the game lays itself out on: size in pixels and density. The platform sets it; headless
// runs use the --size of the command line (1280 x 720 by default).
#pragma once

#include <optional>
#include <vector>

namespace eng {

class Screen {
  public:
    struct Resolution {
        int width = 0, height = 0;
        bool fullscreen = false;
    };

    static int width;   // pixels
    static int height;  // pixels
    static float dpi;   // dots per inch; 96 when the platform cannot tell

    static void Set(int width, int height, float dpi);
    static void Reset();  // 1280 x 720 at 96 dpi, no sizes offered, no change asked

    // The full-screen sizes the display offers (the platform lists them; none without a window).
    static const std::vector<Resolution>& resolutions();
    static void SetOffered(std::vector<Resolution> sizes);
    // Asks the platform for a new size; it takes effect in a later frame's layout.
    static void SetResolution(int width, int height, bool fullscreen);
    // The platform takes the last asked size (once).
    static std::optional<Resolution> TakeRequest();
};

}  // namespace eng
