/*
 * Draws a picture or a plain colour as a single quad. SetSprite and SetTexture each replace what
 * the other set, and Populate then shapes the quad in two steps, first the aspect fit and then the
 * fill, before AddQuad clips and appends it.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// Sprites share their textures while any image still uses them.
TextureHandle LoadShared(const std::string& path) {
  static std::map<std::string, std::weak_ptr<Texture>> cache;
  // The references are weak, so a texture whose last user is gone fails to lock and is loaded
  // again.
  if (auto texture = cache[path].lock())
    return texture;
  TextureHandle texture = Texture::LoadResource(path);
  // A failed load is not remembered, so the next request for the path tries again.
  if (texture)
    cache[path] = texture;
  return texture;
}

}  // namespace

void Image::SetSprite(const Sprite& sprite) {
  sprite_ = sprite;
  texture_ = sprite.IsValid() ? LoadShared(sprite.texturePath) : nullptr;
}

void Image::SetTexture(TextureHandle texture) {
  sprite_ = Sprite{};
  texture_ = std::move(texture);
}

void Image::SetFillAmount(float amount) {
  fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

void Image::SetNativeSize() {
  if (!texture_)
    return;
  RectTransform& rt = RectTransform::Ensure(Owner());
  // The anchors are brought together first so that the size delta alone decides the size.
  rt.SetAnchors(rt.AnchorMin(), rt.AnchorMin());
  rt.SetSizeDelta(glm::vec2(static_cast<float>(texture_->Width()), static_cast<float>(texture_->Height())));
}

void Image::Populate(UiDrawList& list, const UiDrawContext& context) {
  Rect rect = context.placement.local;
  if (preserveAspect_ && texture_ && texture_->Width() > 0 && texture_->Height() > 0 && rect.width > 0.0f &&
      rect.height > 0.0f) {
    const float aspect = static_cast<float>(texture_->Width()) / static_cast<float>(texture_->Height());
    // The pivot is the local origin, so x -50 and width 200 give 0.25. Fitting that to width 100
    // moves x to -25, which leaves the pivot at 0.25.
    const glm::vec2 pivot(-rect.x / rect.width, -rect.y / rect.height);
    if (rect.width / rect.height > aspect) {
      const float w = rect.height * aspect;
      rect.x += (rect.width - w) * pivot.x;
      rect.width = w;
    } else {
      const float h = rect.width / aspect;
      rect.y += (rect.height - h) * pivot.y;
      rect.height = h;
    }
  }
  Rect uv{0, 0, 1, 1};
  if (type_ == Type::Filled) {
    if (fillMethod_ == FillMethod::Horizontal) {
      const float w = rect.width * fillAmount_;
      // Width 100 filled to 0.25 from the right moves x by 75 and shows uv 0.75 to 1. A fill of 0
      // leaves no area, and AddQuad drops the quad.
      if (fillOrigin_ == 1) {
        rect.x += rect.width - w;
        uv.x = 1.0f - fillAmount_;
      }
      rect.width = w;
      uv.width = fillAmount_;
    } else {
      const float h = rect.height * fillAmount_;
      if (fillOrigin_ == 1) {
        rect.y += rect.height - h;
        uv.y = 1.0f - fillAmount_;
      }
      rect.height = h;
      uv.height = fillAmount_;
    }
  }
  AddQuad(list, context, rect, uv, DrawColor(context), texture_);
}

}  // namespace engine
