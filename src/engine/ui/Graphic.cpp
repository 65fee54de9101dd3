/*
 * Combines a graphic's colours and turns rectangles in local units into draw commands. AddQuad
 * places the rectangle on the screen, mirrors the texture for negative scales, cuts the quad to
 * the clip and appends it. Mirroring has to come before cutting, because the clip fractions are
 * measured on the upright screen rectangle and applied to uv and colours that must already match
 * it.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <utility>

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::GetRectTransform() const {
  return Owner().GetComponent<RectTransform>();
}

void Graphic::Awake() {
  RectTransform::Ensure(Owner());
}

Color Graphic::DrawColor(const UiDrawContext& context) const {
  return Color{color_.r * tint_.r, color_.g * tint_.g, color_.b * tint_.b,
               color_.a * tint_.a * context.alpha};
}

void Graphic::AddQuad(UiDrawList& list, const UiDrawContext& context, const Rect& localRect, const Rect& uv,
                      const Color& color, const TextureHandle& texture) {
  AddQuad(list, context, localRect, uv, color, color, texture);
}

void Graphic::AddQuad(UiDrawList& list, const UiDrawContext& context, const Rect& localRect, const Rect& uv,
                      const Color& bottom, const Color& top, const TextureHandle& texture) {
  if (bottom.a <= 0.0f && top.a <= 0.0f)
    return;
  Color color = bottom;
  Color topColor = top;
  Rect screen = context.placement.ToScreen(localRect);
  Rect coords = uv;
  // ToScreen keeps the rectangle upright; a mirrored axis shows the texture mirrored instead.
  if (context.placement.scale.x < 0.0f) {
    // The range is run backwards: x 0.25 with width 0.5 becomes x 0.75 with width -0.5.
    coords.x += coords.width;
    coords.width = -coords.width;
  }
  if (context.placement.scale.y < 0.0f) {
    coords.y += coords.height;
    coords.height = -coords.height;
    // The local bottom edge is now the upper one on the screen, so the gradient's ends change
    // places.
    std::swap(color, topColor);
  }
  if (screen.width <= 0.0f || screen.height <= 0.0f)
    return;
  if (context.hasClip) {
    const float x0 = std::max(screen.x, context.clip.x);
    const float y0 = std::max(screen.y, context.clip.y);
    const float x1 = std::min(screen.x + screen.width, context.clip.x + context.clip.width);
    const float y1 = std::min(screen.y + screen.height, context.clip.y + context.clip.height);
    if (x1 <= x0 || y1 <= y0)
      return;
    // For a quad 200 wide starting at 100 and a clip starting at 150, u0 is 50 / 200 = 0.25: the
    // first quarter of the texture's width is dropped.
    const float u0 = (x0 - screen.x) / screen.width;
    const float u1 = (x1 - screen.x) / screen.width;
    const float v0 = (y0 - screen.y) / screen.height;
    const float v1 = (y1 - screen.y) / screen.height;
    // Both new ends are mixed from the uncut gradient, so its bottom colour is saved before
    // `color` is overwritten.
    const Color fullBottom = color;
    color = Color::Lerp(fullBottom, topColor, v0);
    topColor = Color::Lerp(fullBottom, topColor, v1);
    coords = Rect{coords.x + coords.width * u0, coords.y + coords.height * v0, coords.width * (u1 - u0),
                  coords.height * (v1 - v0)};
    screen = Rect{x0, y0, x1 - x0, y1 - y0};
  }
  UiDrawCommand command;
  command.rect = screen;
  command.uv = coords;
  command.color = color;
  if (!(topColor == color)) {
    command.hasTopColor = true;
    command.topColor = topColor;
  }
  command.texture = texture;
  list.commands.push_back(std::move(command));
}

}  // namespace engine
