/*
 * Draws the screen into multisampled renderbuffers and resolves them into the back buffer. Each
 * frame calls Bind(), draws, then calls Resolve(), which is meant only for a Bind() that returned
 * true. The buffers are kept while size and requested sample count stay the same, and a failure is
 * remembered under those same values.
 */
#include "engine/render/GlMultisampleTarget.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

namespace engine {

bool GlMultisampleTarget::Bind(int width, int height, int samples) {
  if (samples < 2 || width < 1 || height < 1) {
    Release();
    return false;
  }
  // Compared with the count asked for, not the one given: asking 8 where the driver allows 4
  // stores 8 and 4, and the next Bind() with 8 rebuilds nothing.
  if (width != width_ || height != height_ || samples != samples_) {
    Release();
    width_ = width;
    height_ = height;
    samples_ = samples;
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    const int count = std::min(samples, static_cast<int>(most));
    if (count < 2) {
      failed_ = true;
      Log::Warning("This OpenGL driver offers no multisampling; edges stay unsmoothed.");
    } else {
      glGenRenderbuffers(1, &color_);
      glBindRenderbuffer(GL_RENDERBUFFER, color_);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, count, GL_RGBA8, width, height);
      glGenRenderbuffers(1, &depthStencil_);
      glBindRenderbuffer(GL_RENDERBUFFER, depthStencil_);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, count, GL_DEPTH24_STENCIL8, width, height);
      glBindRenderbuffer(GL_RENDERBUFFER, 0);
      glGenFramebuffers(1, &framebuffer_);
      glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil_);
      const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::Warning("A multisampled screen buffer cannot be made (status " + std::to_string(status) +
                     "); edges stay unsmoothed.");
        // Release() clears the size, the count and the failure flag, so they are set again
        // afterwards; otherwise the next frame would retry and log again.
        const int keepSamples = samples_;
        Release();
        width_ = width;
        height_ = height;
        samples_ = keepSamples;
        failed_ = true;
      } else {
        actual_ = count;
      }
    }
  }
  if (failed_ || !framebuffer_)
    return false;
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  return true;
}

void GlMultisampleTarget::Resolve() {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // The blit is clipped by the scissor box like any drawing.
  glDisable(GL_SCISSOR_TEST);
  // Source and destination rectangles match because OpenGL ES demands it when resolving samples.
  // Only colour is copied, and the scissor test stays off for whoever draws next.
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlMultisampleTarget::Release() {
  if (framebuffer_)
    glDeleteFramebuffers(1, &framebuffer_);
  if (color_)
    glDeleteRenderbuffers(1, &color_);
  if (depthStencil_)
    glDeleteRenderbuffers(1, &depthStencil_);
  framebuffer_ = color_ = depthStencil_ = 0;
  width_ = height_ = samples_ = actual_ = 0;
  failed_ = false;
}

std::size_t GlMultisampleTarget::Bytes() const {
  if (!framebuffer_)
    return 0;
  // Four bytes of colour and four of depth-stencil per sample: 1920 x 1080 with 4 samples takes
  // 66,355,200 bytes.
  return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) *
         static_cast<std::size_t>(actual_) * 8;
}

}  // namespace engine
