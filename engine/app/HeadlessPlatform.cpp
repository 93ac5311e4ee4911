// HeadlessPlatform: keeps the size it was given.
#include "engine/app/HeadlessPlatform.h"

namespace eng {

HeadlessPlatform::HeadlessPlatform(int width, int height, float dpi)
    : width_(width), height_(height), dpi_(dpi) {}

}  // namespace eng
