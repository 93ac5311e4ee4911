// Screen size and density, set by the platform.
#include "engine/core/Screen.h"

namespace eng {
namespace {
constexpr int kDefaultWidth = 1280;
constexpr int kDefaultHeight = 720;
constexpr float kDefaultDpi = 96;
}  // namespace

int Screen::width = kDefaultWidth;
int Screen::height = kDefaultHeight;
float Screen::dpi = kDefaultDpi;

void Screen::Set(int w, int h, float d) {
    width = w > 0 ? w : kDefaultWidth;
    height = h > 0 ? h : kDefaultHeight;
    dpi = d > 0 ? d : kDefaultDpi;
}

void Screen::Reset() {
    Set(kDefaultWidth, kDefaultHeight, kDefaultDpi);
}

}  // namespace eng
