#pragma once

#include <epoxy/gl.h>

namespace engine {

// One depth texture that the directional light's shadow pass draws into, sampled with
// hardware depth comparison (sampler2DShadow, bilinear: a 2x2 filter per lookup). Needs a
// current context.
class GlShadowMap {
 public:
  explicit GlShadowMap(int size);
  ~GlShadowMap();
  GlShadowMap(const GlShadowMap&) = delete;
  GlShadowMap& operator=(const GlShadowMap&) = delete;

  bool Ok() const { return framebuffer_ != 0; }
  int Size() const { return size_; }
  GLuint Texture() const { return depth_; }
  // Binds its framebuffer and viewport and clears the depth.
  void BeginPass();

 private:
  int size_;
  GLuint framebuffer_ = 0;
  GLuint depth_ = 0;
};

}  // namespace engine
