/*
 * Keeps one framebuffer per render texture, keyed by its address, and builds it the first time a
 * camera draws into it. Bind makes or remakes the GL objects and hands the colour texture to the
 * texture cache under the target's own ColorTexture. ReadBack later copies the pixels to the CPU
 * side, and Sweep drops entries whose render texture has died. A weak owner pointer in each entry
 * shows whether the address still means the same object.
 */
#include "engine/render/GlRenderTargets.h"

#include "engine/core/Log.h"

namespace engine {

GlRenderTargets::~GlRenderTargets() {
  for (auto& [target, entry] : entries_)
    Free(entry);
}

// Unregisters the colour texture before deleting it, so the cache never holds a dead GL name. The
// entry ends up reset to zeros, so freeing it twice does nothing.
void GlRenderTargets::Free(Entry& entry) {
  if (entry.colorTexture)
    textures_.RemoveExternal(entry.colorTexture);
  if (entry.framebuffer)
    glDeleteFramebuffers(1, &entry.framebuffer);
  if (entry.color)
    glDeleteTextures(1, &entry.color);
  if (entry.depth)
    glDeleteRenderbuffers(1, &entry.depth);
  entry = Entry{};
}

bool GlRenderTargets::Bind(const RenderTextureHandle& target) {
  if (!target || target->Width() <= 0 || target->Height() <= 0)
    return false;
  auto it = entries_.find(target.get());
  // A new render texture can be allocated at the address of a dead one; the owner check stops it
  // from inheriting that one's buffers.
  if (it != entries_.end() && it->second.owner.lock() != target) {
    Free(it->second);
    entries_.erase(it);
    it = entries_.end();
  }
  if (it == entries_.end())
    it = entries_.emplace(target.get(), Entry{}).first;
  Entry& e = it->second;
  if (!e.framebuffer || e.width != target->Width() || e.height != target->Height()) {
    // Free resets the whole entry, so owner and size must be filled in after it.
    Free(e);
    e.owner = target;
    e.width = target->Width();
    e.height = target->Height();
    glActiveTexture(GL_TEXTURE0);  // unit 0 is rebound for every draw
    glGenTextures(1, &e.color);
    glBindTexture(GL_TEXTURE_2D, e.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, e.width, e.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &e.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, e.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, e.width, e.height);
    glGenFramebuffers(1, &e.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, e.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, e.color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, e.depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      Log::Error("Render texture '" + target->ColorTexture()->Name() + "' cannot be drawn into (" +
                 std::to_string(e.width) + "x" + std::to_string(e.height) + ").");
      // Dropping the entry makes the next Bind try again from nothing.
      Free(e);
      entries_.erase(it);
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      return false;
    }
    e.colorTexture = target->ColorTexture().get();
    textures_.SetExternal(target->ColorTexture(), e.color);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, e.framebuffer);
  return true;
}

void GlRenderTargets::ReadBack(RenderTexture& target) {
  auto it = entries_.find(&target);
  if (it == entries_.end() || !it->second.framebuffer)
    return;
  Texture& color = *target.ColorTexture();
  glBindFramebuffer(GL_FRAMEBUFFER, it->second.framebuffer);
  // Rows are packed without padding, as the pixel array is.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // GL's rows run bottom to top, as a Texture's do.
  glReadPixels(0, 0, color.Width(), color.Height(), GL_RGBA, GL_UNSIGNED_BYTE, color.Pixels());
  color.MarkChanged();
  target.ReadBackDone();
}

void GlRenderTargets::Tally(GpuMemoryTally& tally) const {
  for (const auto& [target, entry] : entries_) {
    if (!entry.depth || entry.owner.expired())
      continue;
    // 24-bit depth is stored in 32 bits.
    tally.Add("render target depth",
              static_cast<std::size_t>(entry.width) * static_cast<std::size_t>(entry.height) * 4, 0);
  }
}

void GlRenderTargets::Sweep() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.owner.expired()) {
      Free(it->second);
      // erase returns the next entry, so only the other branch advances the iterator.
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
