#pragma once

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace engine {

// A picture filling the element's rectangle: a sprite (a texture resource) or a texture, tinted
// by the colour; without either it is a plain quad of the colour (a panel, a fill bar).
//
// PreserveAspect fits the picture inside the rectangle without stretching, shrinking it toward
// the pivot. The Filled type shows only FillAmount of it, from the left or bottom edge (origin 0)
// or from the right or top (origin 1), with the picture cut rather than squeezed.
//
// Without a picture it can also be a themed face: with a corner radius (SetRounded) it is a box
// with rounded corners, a light gradient and the soft shadow of an elevation level (UiTheme),
// drawn from the shared UI atlas like every plain quad, so that panels, text and icons batch.
class Image : public Graphic {
 public:
  enum class Type { Simple, Filled };
  enum class FillMethod { Horizontal, Vertical };

  const Sprite& GetSprite() const { return sprite_; }
  // Loads the sprite's texture (once per path for the whole process); a missing one draws the
  // plain colour and logs a warning.
  void SetSprite(const Sprite& sprite);
  const TextureHandle& MainTexture() const { return texture_; }
  void SetTexture(TextureHandle texture);

  bool PreserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool preserve) { preserveAspect_ = preserve; }
  Type GetType() const { return type_; }
  void SetType(Type type) { type_ = type; }
  FillMethod GetFillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod method) { fillMethod_ = method; }
  float FillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);
  int FillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(int origin) { fillOrigin_ = origin == 0 ? 0 : 1; }

  // A rounded face of `radius` canvas units (clamped to half the shorter side: more is a pill)
  // with the shadow of `elevation` (UiTheme::elevations); a negative radius is a plain quad.
  void SetRounded(float radius, int elevation = 1);
  bool IsRounded() const { return radius_ >= 0.0f; }
  float CornerRadius() const { return radius_; }
  int ElevationLevel() const { return elevation_; }
  // How much lighter the rounded face's top is than its bottom; the theme's by default.
  void SetGradient(float gradient) { gradient_ = gradient; }

  // Sizes the element to its texture's pixels, in canvas units.
  void SetNativeSize();

  void Populate(UiDrawList& list, const UiDrawContext& context) override;

 private:
  Sprite sprite_;
  TextureHandle texture_;
  bool preserveAspect_ = false;
  Type type_ = Type::Simple;
  FillMethod fillMethod_ = FillMethod::Horizontal;
  float fillAmount_ = 1.0f;
  int fillOrigin_ = 0;
  float radius_ = -1.0f;
  int elevation_ = 0;
  float gradient_ = -1.0f;  // negative: the theme's

  void PopulateRounded(UiDrawList& list, const UiDrawContext& context, const Rect& rect);
};

}  // namespace engine
