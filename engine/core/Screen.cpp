// Screen size and density, set by the platform.
#include "engine/core/Screen.h"

#include <utility>

namespace eng {
namespace {
// Holds the current size and density, the offered sizes and at most one pending size request as
// process-wide state. SetResolution only records a request, a later one replacing an earlier;
// width and height stay as they are until Set is called. TakeRequest hands the request over and
// empties the slot.
constexpr int kDefaultWidth = 1280;
constexpr int kDefaultHeight = 720;
constexpr float kDefaultDpi = 96;
}  // namespace

int Screen::width = kDefaultWidth;
int Screen::height = kDefaultHeight;
float Screen::dpi = kDefaultDpi;

namespace {
std::vector<Screen::Resolution>& Offered() {
    static std::vector<Screen::Resolution> sizes;
    return sizes;
}
std::optional<Screen::Resolution>& Request() {
    static std::optional<Screen::Resolution> request;
    return request;
}
}  // namespace

const std::vector<Screen::Resolution>& Screen::resolutions() {
    return Offered();
}

void Screen::SetOffered(std::vector<Resolution> sizes) {
    Offered() = std::move(sizes);
}

void Screen::SetResolution(int w, int h, bool fullscreen) {
    if (w <= 0 || h <= 0) return;
    Request() = Resolution{w, h, fullscreen};
}

std::optional<Screen::Resolution> Screen::TakeRequest() {
    std::optional<Resolution> request = Request();
    Request().reset();
    return request;
}

void Screen::Set(int w, int h, float d) {
    // Each value falls back on its own: Set(800, 0, 0) gives 800 x 720 at 96 dpi.
    width = w > 0 ? w : kDefaultWidth;
    height = h > 0 ? h : kDefaultHeight;
    dpi = d > 0 ? d : kDefaultDpi;
}

void Screen::Reset() {
    Set(kDefaultWidth, kDefaultHeight, kDefaultDpi);
    Offered().clear();
    Request().reset();
}

}  // namespace eng
