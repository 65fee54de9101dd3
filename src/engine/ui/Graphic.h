#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Rect.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiDrawContext.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class RectTransform;

// Something the UI draws: an image, a raw image or a text. It is what the pointer hits: a
// graphic with RaycastTarget on, under the pointer and not behind a canvas group that lets rays
// through, is a hit; the event handlers are then looked for on its object and upward.
//
// The drawn colour is Color() times Tint() (the state colour a button gives its graphic), with
// the alpha also multiplied by the canvas groups above.
class Graphic : public Component {
 public:
  const Color& GetColor() const { return color_; }
  void SetColor(const Color& color) { color_ = color; }
  bool RaycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool target) { raycastTarget_ = target; }
  const Color& Tint() const { return tint_; }
  void SetTint(const Color& tint) { tint_ = tint; }

  RectTransform* GetRectTransform() const;

  // Appends this graphic's quads, back to front, in screen pixels.
  virtual void Populate(UiDrawList& list, const UiDrawContext& context) = 0;

  void Awake() override;

  // Adds a quad given in the element's local units. Quads outside the clip or with no area or
  // alpha are dropped; quads partly outside the clip are cut (rect and uv), so the renderer never
  // needs a scissor.
  static void AddQuad(UiDrawList& list, const UiDrawContext& context, const Rect& localRect, const Rect& uv,
                      const Color& color, const TextureHandle& texture);
  // The same with the colour running from `bottom` to `top` over the quad's height.
  static void AddQuad(UiDrawList& list, const UiDrawContext& context, const Rect& localRect, const Rect& uv,
                      const Color& bottom, const Color& top, const TextureHandle& texture);

 protected:
  Color DrawColor(const UiDrawContext& context) const;

 private:
  Color color_ = Color::White();
  Color tint_ = Color::White();
  bool raycastTarget_ = true;
};

}  // namespace engine
