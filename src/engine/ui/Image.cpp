/*
 * Draws an element as a textured quad, a rounded box with an optional shadow, or a plain coloured
 * quad, in that order of preference. Populate first fits the rectangle to the texture's aspect
 * when asked, then cuts it to the fill amount, and only then chooses how to draw, so the fill
 * applies to the fitted rectangle. Rounded boxes take their shadow and default gradient from the
 * current theme and their pieces from UiArt, and NineSlice adds them to the list.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/ui/NineSlice.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiArt.h"
#include "engine/ui/UiTheme.h"

namespace engine {
namespace {

Rect Grown(const Rect& r, float by) {
  return Rect{r.x - by, r.y - by, r.width + 2.0f * by, r.height + 2.0f * by};
}

Color Lighter(const Color& c, float amount) {
  return Color{c.r + (1.0f - c.r) * amount, c.g + (1.0f - c.g) * amount, c.b + (1.0f - c.b) * amount, c.a};
}

// Sprites share their textures while any image still uses them.
TextureHandle LoadShared(const std::string& path) {
  static std::map<std::string, std::weak_ptr<Texture>> cache;
  // The weak entry does not keep the texture alive; after its last user lets go, lock() gives null
  // and the texture is loaded again.
  if (auto texture = cache[path].lock())
    return texture;
  TextureHandle texture = Texture::LoadResource(path);
  // A failed load is not remembered, so the next request for that path tries again.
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
  rt.SetAnchors(rt.AnchorMin(), rt.AnchorMin());
  rt.SetSizeDelta(glm::vec2(static_cast<float>(texture_->Width()), static_cast<float>(texture_->Height())));
}

void Image::Populate(UiDrawList& list, const UiDrawContext& context) {
  Rect rect = context.placement.local;
  if (preserveAspect_ && texture_ && texture_->Width() > 0 && texture_->Height() > 0 && rect.width > 0.0f &&
      rect.height > 0.0f) {
    const float aspect = static_cast<float>(texture_->Width()) / static_cast<float>(texture_->Height());
    // The local rectangle is measured from the pivot, so its negated corner over its size is the
    // pivot's fraction: x -50 with width 200 gives 0.25.
    const glm::vec2 pivot(-rect.x / rect.width, -rect.y / rect.height);
    if (rect.width / rect.height > aspect) {
      const float w = rect.height * aspect;
      // Sharing out the spare width by the pivot keeps the pivot where it was: shrinking that
      // rectangle to 100 moves x from -50 to -25, still a quarter of the width.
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
      // Origin 1 keeps the right end. At 0.25 of a width of 200, x moves by 150 and uv starts at
      // 0.75, so the texture is cut and not squeezed.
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
  if (texture_) {
    AddQuad(list, context, rect, uv, DrawColor(context), texture_);
  } else if (IsRounded()) {
    // The box takes no uv and is built for the filled rectangle, so a partial fill shows a smaller
    // box with all its corners.
    PopulateRounded(list, context, rect);
  } else {
    AddQuad(list, context, rect, uv, DrawColor(context), nullptr);
  }
}

void Image::SetRounded(float radius, int elevation) {
  radius_ = radius;
  elevation_ = std::max(0, elevation);
}

void Image::PopulateRounded(UiDrawList& list, const UiDrawContext& context, const Rect& rect) {
  const float s = context.placement.canvasScale;
  if (s <= 0.0f || rect.width <= 0.0f || rect.height <= 0.0f)
    return;
  const UiTheme& theme = UiTheme::Current();
  const Color face = DrawColor(context);
  // The radius is held to half the shorter side before it becomes whole pixels: 12 on a 100 by 20
  // rectangle is cut to 10, which at a canvas scale of 1.5 gives 15.
  const int radius =
      static_cast<int>(std::lround(std::clamp(radius_, 0.0f, std::min(rect.width, rect.height) * 0.5f) * s));
  if (elevation_ > 0 && face.a > 0.0f) {
    const int last = static_cast<int>(theme.elevations.size()) - 1;
    // An elevation beyond the theme's table uses its last entry.
    const UiTheme::Elevation& e = theme.elevations[static_cast<std::size_t>(std::min(elevation_, last))];
    const UiArt::Piece& shadow =
        UiArt::Shadow(radius, std::max(1, static_cast<int>(std::lround(e.blur * s))));
    Color shade = theme.shadow;
    // The face's alpha is multiplied in, so the shadow fades together with its box.
    shade.a *= e.alpha * face.a;
    // The margin is in pixels, while the rectangle is in canvas units, hence the division by the
    // scale.
    Rect under = Grown(rect, static_cast<float>(shadow.margin) / s);
    under.y -= e.offset;
    NineSlice::Add(list, context, under, shadow, s, shade, shade);
  }
  const UiArt::Piece& box = UiArt::RoundedBox(radius);
  // A negative gradient_ leaves the choice to the theme; 0 counts as a value of its own and gives
  // a flat face.
  const float gradient = gradient_ >= 0.0f ? gradient_ : theme.gradient;
  // The face's soft pixel lies just inside the rect: nothing of it is drawn outside its element.
  NineSlice::Add(list, context, rect, box, s, face, Lighter(face, gradient));
}

}  // namespace engine
