/*
 * Allocates a square depth texture and a framebuffer that holds nothing else, so one pass can
 * write depth and later draws can sample it with comparison. A failed setup leaves the framebuffer
 * name at 0, which Ok() reports. Check Ok() before BeginPass, because binding name 0 would send
 * the clear to the default framebuffer.
 */
#include "engine/render/GlShadowMap.h"

#include "engine/core/Log.h"

namespace engine {

GlShadowMap::GlShadowMap(int size) : size_(size) {
  glActiveTexture(GL_TEXTURE0);  // unit 0 is rebound for every draw
  glGenTextures(1, &depth_);
  glBindTexture(GL_TEXTURE_2D, depth_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size_, size_, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
               nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Outside the map is outside every caster's reach; the shader treats it as lit.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
  // With no colour attached, both buffers must be none, or GL 3.3 calls the framebuffer
  // incomplete.
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    Log::Error("The shadow map framebuffer is incomplete; shadows are off.");
    glDeleteFramebuffers(1, &framebuffer_);
    framebuffer_ = 0;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

GlShadowMap::~GlShadowMap() {
  if (framebuffer_)
    glDeleteFramebuffers(1, &framebuffer_);
  if (depth_)
    glDeleteTextures(1, &depth_);
}

void GlShadowMap::BeginPass() {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, size_, size_);
  // glClear obeys the scissor box and the depth mask, so state left by earlier draws could keep
  // old depth in the map.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
}

}  // namespace engine
