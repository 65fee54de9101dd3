#pragma once

#include <epoxy/gl.h>

#include <cstddef>

namespace engine {

// The multisampled stand-in for the window's back buffer: screen cameras draw into its colour
// and depth-stencil renderbuffers, and Resolve() averages the samples into the back buffer,
// which the UI is then drawn over unsampled (its quads are axis-aligned and gain nothing).
// Made again when the drawable size or the sample count changes; Release() frees it.
class GlMultisampleTarget {
 public:
  GlMultisampleTarget() = default;
  ~GlMultisampleTarget() { Release(); }
  GlMultisampleTarget(const GlMultisampleTarget&) = delete;
  GlMultisampleTarget& operator=(const GlMultisampleTarget&) = delete;

  // Binds the framebuffer for drawing, (re)made for this size and count; false (nothing bound,
  // the caller draws to the back buffer) when the driver refuses it or `samples` is below 2.
  bool Bind(int width, int height, int samples);
  // Copies the averaged picture into the back buffer (framebuffer 0) and leaves that bound.
  void Resolve();
  void Release();

  // The samples per pixel the driver gave (at most what was asked), 0 when there is no buffer.
  int Samples() const { return framebuffer_ ? actual_ : 0; }
  // Bytes of the renderbuffers: colour RGBA8 and depth 24 + stencil 8, per sample.
  std::size_t Bytes() const;

 private:
  GLuint framebuffer_ = 0;
  GLuint color_ = 0;
  GLuint depthStencil_ = 0;
  int width_ = 0;
  int height_ = 0;
  int samples_ = 0;      // asked for
  int actual_ = 0;       // given
  bool failed_ = false;  // for this size and count: do not try again every frame
};

}  // namespace engine
