// GlFrameCopy: a copy of the finished frame kept on the GPU (a colour renderbuffer the frame is
// blitted into), so a run that only wants its last frame at exit never reads a frame back while it
// plays: reading back waits for the rasteriser to finish every frame. Needs a current GL context for
// every call.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

class GlFrameCopy {
  public:
    explicit GlFrameCopy(std::shared_ptr<const bool> contextAlive) : alive_(std::move(contextAlive)) {}
    ~GlFrameCopy();
    GlFrameCopy(const GlFrameCopy&) = delete;
    GlFrameCopy& operator=(const GlFrameCopy&) = delete;

    // Copies the default framebuffer's width x height pixels (resizing the copy as needed); false
    // when the driver refused the copy's framebuffer.
    bool Keep(int width, int height);
    // The kept copy as RGBA8, bottom row first, alpha as drawn; false when nothing was kept or the
    // context is gone.
    bool Read(int& width, int& height, std::vector<std::uint8_t>& rgba) const;

  private:
    std::shared_ptr<const bool> alive_;
    GLuint framebuffer_ = 0, colour_ = 0;
    int width_ = 0, height_ = 0;
    bool kept_ = false;
};

}  // namespace eng
