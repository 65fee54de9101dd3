#pragma once

#include "engine/core/Rect.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace engine {

// A texture shown as it is, with the part of it given by UvRect (0..1, v up) stretched over the
// element's rectangle: a render target's picture, a tiled or scrolled background.
class RawImage : public Graphic {
 public:
  const TextureHandle& MainTexture() const { return texture_; }
  void SetTexture(TextureHandle texture) { texture_ = std::move(texture); }
  const Rect& UvRect() const { return uvRect_; }
  void SetUvRect(const Rect& uv) { uvRect_ = uv; }

  void Populate(UiDrawList& list, const UiDrawContext& context) override;

 private:
  TextureHandle texture_;
  Rect uvRect_{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace engine
