#pragma once
// The butterfly's default wing picture found in a screenshot: the box around its orange pixels in
// the middle of the screen, for window tests that check the butterfly is seen.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/image/PixelImage.h"

namespace gametest {

struct Wings {
    int count = 0;
    int left = 100000, right = -1, top = 100000, bottom = -1;
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

// Looks in the middle of the screen, leaving out 1/margin of it at each side (4: the middle half,
// 3: the middle third).
inline Wings FindWings(const eng::PixelImage& image, int margin) {
    Wings w;
    for (int y = image.height / margin; y < image.height * (margin - 1) / margin; ++y) {
        for (int x = image.width / margin; x < image.width * (margin - 1) / margin; ++x) {
            const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
            // The default wing picture's orange, lit or in shade; neither sky, meadow nor flower.
            if (p[0] < 150 || p[1] < 60 || p[1] > 190 || p[2] > 90 || p[0] < p[1] + 50) continue;
            ++w.count;
            w.left = std::min(w.left, x);
            w.right = std::max(w.right, x);
            w.top = std::min(w.top, y);
            w.bottom = std::max(w.bottom, y);
        }
    }
    return w;
}

}  // namespace gametest
