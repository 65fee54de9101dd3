/*
 * Maps Texture objects to GL names, keyed by address, with a weak pointer in each entry to tell
 * whether that address still means the same texture. Get decides between the white fallback, a
 * registered external name and an uploaded copy, and calls Upload when the version or sampling
 * settings differ. Names made here are deleted here, while external names stay their registrant's
 * to delete. Sweep has to be called to release the entries of textures that have died.
 */
#include "engine/render/GlTextureCache.h"

namespace engine {
namespace {

void ApplySampling(Texture::WrapMode wrap, Texture::FilterMode filter, bool hasMipmaps) {
  const GLint w = wrap == Texture::WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, w);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, w);
  GLint minFilter = GL_LINEAR, magFilter = GL_LINEAR;
  if (filter == Texture::FilterMode::Point)
    minFilter = magFilter = GL_NEAREST;
  // A mipmap filter on a texture without its chain makes it incomplete and it samples as black, so
  // Trilinear falls back to plain linear here.
  if (filter == Texture::FilterMode::Trilinear && hasMipmaps)
    minFilter = GL_LINEAR_MIPMAP_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
}

}  // namespace

// Uploads and solid textures bind to the active texture unit; callers rebind what they draw with.
GlTextureCache::GlTextureCache()
    : white_(MakeSolid(255, 255, 255, 255)), flatNormal_(MakeSolid(128, 128, 255, 255)) {}

GlTextureCache::~GlTextureCache() {
  for (auto& [texture, entry] : entries_) {
    if (!entry.external && entry.name)
      glDeleteTextures(1, &entry.name);
  }
  glDeleteTextures(1, &white_);
  glDeleteTextures(1, &flatNormal_);
}

// A single texel needs no mipmaps with point filtering. For the flat normal, the shader's value *
// 2 - 1 turns (128, 128, 255) into about (0.004, 0.004, 1), almost exactly the surface normal.
GLuint GlTextureCache::MakeSolid(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  const std::uint8_t pixel[4] = {r, g, b, a};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  ApplySampling(Texture::WrapMode::Repeat, Texture::FilterMode::Point, false);
  return name;
}

GLuint GlTextureCache::Get(const TextureHandle& texture) {
  if (!texture)
    return white_;
  auto it = entries_.find(texture.get());
  // A new Texture can be allocated at the address of a dead one. The owner check catches that, and
  // the stale entry goes before its old image can be drawn for the new texture.
  if (it != entries_.end() && it->second.owner.lock() != texture) {
    if (!it->second.external && it->second.name)
      glDeleteTextures(1, &it->second.name);
    entries_.erase(it);
    it = entries_.end();
  }
  if (it == entries_.end()) {
    if (texture->Width() == 0 || texture->Height() == 0)
      return white_;
    Entry fresh;
    fresh.owner = texture;
    it = entries_.emplace(texture.get(), fresh).first;
  }
  Entry& entry = it->second;
  // This comes before the version check so that CPU pixels are never uploaded over a render
  // target's colour buffer.
  if (entry.external)
    return entry.name;
  if (texture->Width() == 0 || texture->Height() == 0)
    return white_;
  // Wrap and filter count as well as the version, since a switch to Trilinear needs a mipmap chain
  // that only Upload builds. The cost is that a change of wrap mode alone also sends all the
  // pixels again.
  if (entry.version != texture->Version() || entry.wrap != texture->Wrap() ||
      entry.filter != texture->Filter()) {
    Upload(*texture, entry);
  }
  return entry.name;
}

void GlTextureCache::Bind(const TextureHandle& texture, int unit) {
  // An upload binds to the active unit: make that the unit it is meant for.
  glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
  glBindTexture(GL_TEXTURE_2D, Get(texture));
}

void GlTextureCache::Upload(const Texture& texture, Entry& entry) {
  if (!entry.name)
    glGenTextures(1, &entry.name);
  glBindTexture(GL_TEXTURE_2D, entry.name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.Width(), texture.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
               texture.Pixels());
  const bool mipmaps = texture.Filter() == Texture::FilterMode::Trilinear;
  if (mipmaps)
    glGenerateMipmap(GL_TEXTURE_2D);
  ApplySampling(texture.Wrap(), texture.Filter(), mipmaps);
  entry.version = texture.Version();
  entry.width = texture.Width();
  entry.height = texture.Height();
  entry.mipmaps = mipmaps;
  entry.wrap = texture.Wrap();
  entry.filter = texture.Filter();
  ++uploads_;
}

// The caller keeps ownership of the name. A copy uploaded earlier for this texture is deleted
// first, as resetting the entry would lose its name.
void GlTextureCache::SetExternal(const TextureHandle& texture, GLuint name) {
  Entry& entry = entries_[texture.get()];
  if (!entry.external && entry.name)
    glDeleteTextures(1, &entry.name);
  entry = Entry{};
  entry.name = name;
  entry.owner = texture;
  entry.external = true;
}

// The pointer serves only as a key and is not dereferenced. Uploaded entries are left alone.
void GlTextureCache::RemoveExternal(const Texture* texture) {
  auto it = entries_.find(texture);
  if (it != entries_.end() && it->second.external)
    entries_.erase(it);
}

void GlTextureCache::Tally(GpuMemoryTally& tally) const {
  for (const auto& [texture, entry] : entries_) {
    const std::shared_ptr<Texture> owner = entry.owner.lock();
    if (!owner)
      continue;
    // The CPU side uses the texture's present size and the GL side the size at its last upload, so
    // the two can differ until the next Get.
    const std::size_t cpu =
        static_cast<std::size_t>(owner->Width()) * static_cast<std::size_t>(owner->Height()) * 4;
    std::size_t gpu = 0;
    if (entry.external) {
      gpu = cpu;  // a render target's colour buffer, RGBA8
    } else if (entry.name) {
      gpu = static_cast<std::size_t>(entry.width) * static_cast<std::size_t>(entry.height) * 4;
      // For example, 256 x 128 takes 131072 bytes, and its chain adds 43690, giving 174762.
      if (entry.mipmaps)
        gpu += gpu / 3;  // the chain adds a third
    }
    tally.Add(GpuMemoryTally::KindOfTexture(owner->Name()), gpu, cpu);
  }
}

void GlTextureCache::Sweep() {
  // erase returns the next entry, so the iterator advances by hand only when nothing was removed.
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.owner.expired()) {
      if (!it->second.external && it->second.name)
        glDeleteTextures(1, &it->second.name);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
