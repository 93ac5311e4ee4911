// GlFrameCopy: the kept frame's renderbuffer, filled by a framebuffer blit and read at the end.
#include "engine/render/GlFrameCopy.h"

namespace eng {

// Keeps the latest finished frame in GPU memory and hands it to the CPU only on request. Keep
// blits the default framebuffer into a renderbuffer that it creates on first use, and Read later
// pulls those pixels into a byte vector, returning false until a Keep has succeeded. Both put back
// the framebuffer bindings they change. The GL objects are deleted only while the context lives,
// since no GL call is valid after it.
GlFrameCopy::~GlFrameCopy() {
    if (!*alive_) return;
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteRenderbuffers(1, &colour_);
}

bool GlFrameCopy::Keep(int width, int height) {
    GLint drawBefore = 0, readBefore = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawBefore);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBefore);
    if (!framebuffer_) {
        glGenFramebuffers(1, &framebuffer_);
        glGenRenderbuffers(1, &colour_);
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
    // Storage is allocated again only when the size differs; both sizes start at 0, so the first
    // real frame takes this path.
    if (width != width_ || height != height_) {
        glBindRenderbuffer(GL_RENDERBUFFER, colour_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
        width_ = width;
        height_ = height;
    }
    const bool complete = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawBefore));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readBefore));
    // A refused copy also drops the earlier one, so Read cannot pass off an old frame as the new
    // one.
    kept_ = complete;
    return complete;
}

bool GlFrameCopy::Read(int& width, int& height, std::vector<std::uint8_t>& rgba) const {
    if (!kept_ || !*alive_) return false;
    width = width_;
    height = height_;
    rgba.resize(static_cast<std::size_t>(width) * height * 4);
    while (glGetError() != GL_NO_ERROR) {
    }  // only the read-back's own error counts
    GLint readBefore = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBefore);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readBefore));
    return glGetError() == GL_NO_ERROR;
}

}  // namespace eng
