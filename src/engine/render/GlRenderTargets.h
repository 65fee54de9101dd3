#pragma once

#include <epoxy/gl.h>

#include <memory>
#include <unordered_map>

#include "engine/render/GlTextureCache.h"
#include "engine/render/RenderTexture.h"

namespace engine {

// The framebuffers of the render textures that cameras draw into: a colour texture (registered
// with the texture cache, so materials and UI quads sample it) and a depth buffer, made on
// first use and again after a resize, freed once the render texture is gone (Sweep).
class GlRenderTargets {
 public:
  explicit GlRenderTargets(GlTextureCache& textures) : textures_(textures) {}
  ~GlRenderTargets();
  GlRenderTargets(const GlRenderTargets&) = delete;
  GlRenderTargets& operator=(const GlRenderTargets&) = delete;

  // Binds the target's framebuffer for drawing; false (and the screen stays bound) when it
  // cannot be made.
  bool Bind(const RenderTextureHandle& target);
  // Copies what was drawn into the target's ColorTexture() pixels; its framebuffer must exist.
  void ReadBack(RenderTexture& target);
  void Sweep();
  // Adds the depth buffers (the colour buffers are the texture cache's).
  void Tally(GpuMemoryTally& tally) const;

 private:
  struct Entry {
    GLuint framebuffer = 0;
    GLuint color = 0;
    GLuint depth = 0;
    int width = 0;
    int height = 0;
    std::weak_ptr<RenderTexture> owner;
    const Texture* colorTexture = nullptr;
  };
  void Free(Entry& entry);

  GlTextureCache& textures_;
  std::unordered_map<const RenderTexture*, Entry> entries_;
};

}  // namespace engine
