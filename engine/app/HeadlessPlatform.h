// HeadlessPlatform: no window and no events; a fixed screen size for every layout computation.
#pragma once

#include "engine/app/Platform.h"

namespace eng {

class HeadlessPlatform : public Platform {
  public:
    explicit HeadlessPlatform(int width = 1280, int height = 720, float dpi = 96.0f);

    bool PumpEvents() override { return !closeRequested_; }
    void Present() override {}
    bool IsHeadless() const override { return true; }
    int ScreenWidth() const override { return width_; }
    int ScreenHeight() const override { return height_; }
    float ScreenDpi() const override { return dpi_; }

    // Makes the next PumpEvents report a close, as a window's close button would.
    void RequestClose() { closeRequested_ = true; }

  private:
    int width_;
    int height_;
    float dpi_;
    bool closeRequested_ = false;
};

}  // namespace eng
