#pragma once

#include <memory>
#include <string>

#include "engine/render/Texture.h"

namespace engine {

// An off-screen colour and depth target that cameras can draw into (Camera::SetTargetTexture).
// The GL renderer makes its framebuffer on first use and again after a resize. ColorTexture()
// can be put on a material or a UI quad: the GL renderer then samples what the cameras drew
// (not the CPU pixels). Its CPU pixels are filled only by a read-back.
class RenderTexture {
 public:
  RenderTexture(int width, int height, std::string name = {})
      : color_(std::make_shared<Texture>(width, height, std::move(name))) {
    color_->SetWrap(Texture::WrapMode::Clamp);
  }

  int Width() const { return color_->Width(); }
  int Height() const { return color_->Height(); }
  // Drops what was drawn; the next frame draws at the new size.
  void Resize(int width, int height) { color_->Resize(width, height); }

  const TextureHandle& ColorTexture() const { return color_; }

  // Asks the renderer to copy the drawn pixels into ColorTexture() at the end of the next frame
  // in which a camera drew into it (slow on a real GPU: tests and thumbnails only).
  void RequestReadBack() { readBackRequested_ = true; }
  bool ReadBackRequested() const { return readBackRequested_; }
  // Called by the renderer once the pixels are in ColorTexture().
  void ReadBackDone() {
    readBackRequested_ = false;
    ++readBacks_;
  }
  int ReadBackCount() const { return readBacks_; }

 private:
  TextureHandle color_;
  bool readBackRequested_ = false;
  int readBacks_ = 0;
};

using RenderTextureHandle = std::shared_ptr<RenderTexture>;

}  // namespace engine
