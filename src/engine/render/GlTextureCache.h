#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/render/GpuMemoryTally.h"
#include "engine/render/Texture.h"

namespace engine {

// The GL textures of each Texture drawn so far: uploaded on first use, again when its Version()
// changes, and freed once the Texture is gone (Sweep). Textures that are render targets' colour
// buffers are registered as external: they are sampled as drawn and never uploaded. Null or
// empty textures bind as white (or as a flat normal for normal maps). Needs a current context.
class GlTextureCache {
 public:
  GlTextureCache();
  ~GlTextureCache();
  GlTextureCache(const GlTextureCache&) = delete;
  GlTextureCache& operator=(const GlTextureCache&) = delete;

  // The GL name to sample for this texture (the white texture when null).
  GLuint Get(const TextureHandle& texture);
  GLuint White() const { return white_; }
  GLuint FlatNormal() const { return flatNormal_; }
  // Binds Get(texture) to a texture unit.
  void Bind(const TextureHandle& texture, int unit);

  void SetExternal(const TextureHandle& texture, GLuint name);
  void RemoveExternal(const Texture* texture);
  void Sweep();
  std::uint64_t Uploads() const { return uploads_; }
  // Adds every texture uploaded and still alive, by kind; render targets' colour buffers count
  // under their own names (their depth buffers are the render targets' to add).
  void Tally(GpuMemoryTally& tally) const;

 private:
  struct Entry {
    GLuint name = 0;
    std::uint64_t version = 0;
    std::weak_ptr<Texture> owner;
    bool external = false;
    Texture::WrapMode wrap = Texture::WrapMode::Repeat;
    Texture::FilterMode filter = Texture::FilterMode::Bilinear;
    int width = 0;
    int height = 0;
    bool mipmaps = false;
  };
  static GLuint MakeSolid(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
  void Upload(const Texture& texture, Entry& entry);

  std::unordered_map<const Texture*, Entry> entries_;
  GLuint white_ = 0;
  GLuint flatNormal_ = 0;
  std::uint64_t uploads_ = 0;
};

}  // namespace engine
