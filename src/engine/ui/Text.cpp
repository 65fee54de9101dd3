/*
 * Lays out a string in screen pixels and emits one textured quad per glyph in the element's canvas
 * units. LayoutAt keeps a single cached result, shared by drawing and CurrentLayout, and redoes it
 * when an input in its key changes. Populate divides that result by the canvas scale before
 * passing it on, while the preferred sizes are measured separately without wrapping.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/ui/UiPlacement.h"
#include "engine/ui/UiTheme.h"

namespace engine {

Text::Text() {
  SetColor(Color{0.196f, 0.196f, 0.196f, 1.0f});
}

const FontHandle& Text::GetFont() {
  // The theme's font is taken on first need and then kept, so a later theme font does not replace
  // it; while there is none, each call asks again.
  if (!font_)
    font_ = UiTheme::Current().BodyFont();
  return font_;
}

int Text::PixelSize(float canvasScale) const {
  return std::clamp(static_cast<int>(std::lround(static_cast<float>(fontSize_) * canvasScale)),
                    Font::kMinPixelSize, Font::kMaxPixelSize);
}

const TextLayout::Result& Text::LayoutAt(const UiPlacement& placement) {
  static const TextLayout::Result kEmpty{};
  const FontHandle& font = GetFont();
  if (!font)
    return kEmpty;
  CacheKey key{text_,
               font.get(),
               PixelSize(placement.canvasScale),
               glm::vec2(placement.local.width, placement.local.height) * placement.canvasScale,
               alignment_,
               horizontalOverflow_,
               verticalOverflow_,
               lineSpacing_,
               shrinkToFit_};
  // Colour is not part of the key, so fading or tinting text reuses the layout. The returned
  // reference shows new contents after the next relayout.
  if (cached_ && key == cacheKey_)
    return layout_;
  TextLayout::Settings settings;
  settings.pixelSize = key.pixelSize;
  settings.box = key.box;
  settings.alignment = alignment_;
  settings.wrap = horizontalOverflow_ == HorizontalOverflow::Wrap;
  settings.truncate = verticalOverflow_ == VerticalOverflow::Truncate;
  settings.lineSpacing = lineSpacing_;
  layout_ = TextLayout::Layout(*font, text_, settings);
  if (shrinkToFit_) {
    // One line per paragraph, within the box: step the size down until it fits or reaches the floor.
    const int paragraphs = 1 + static_cast<int>(std::count(text_.begin(), text_.end(), '\n'));
    const int floor =
        std::max(Font::kMinPixelSize, static_cast<int>(static_cast<float>(key.pixelSize) * kMinFitScale));
    const auto fits = [&](const TextLayout::Result& r) {
      return r.totalLines <= paragraphs && r.width <= key.box.x + 0.5f && r.height <= key.box.y + 0.5f;
    };
    while (!fits(layout_) && settings.pixelSize > floor) {
      // Truncation takes off at least one pixel per pass (20, 18, 16), so the loop ends, and max
      // stops the last step at the floor.
      settings.pixelSize = std::max(floor, static_cast<int>(static_cast<float>(settings.pixelSize) * 0.92f));
      layout_ = TextLayout::Layout(*font, text_, settings);
    }
  }
  // The key still holds the size before shrinking; storing the shrunk one would make every later
  // lookup miss.
  cacheKey_ = std::move(key);
  cached_ = true;
  return layout_;
}

const TextLayout::Result& Text::CurrentLayout() {
  return LayoutAt(UiPlacement::Of(Owner()));
}

// Bypasses the cache and ignores shrinkToFit_, so measuring leaves the drawn layout alone and
// reports the full font size's needs.
glm::vec2 Text::PreferredSize() {
  const FontHandle& font = GetFont();
  if (!font)
    return glm::vec2(0.0f);
  const float scale = UiPlacement::Of(Owner()).canvasScale;
  TextLayout::Settings settings;
  settings.pixelSize = PixelSize(scale);
  settings.wrap = false;
  settings.lineSpacing = lineSpacing_;
  const auto layout = TextLayout::Layout(*font, text_, settings);
  return glm::vec2(layout.width, layout.height) / scale;
}

float Text::PreferredWidth() {
  return PreferredSize().x;
}

float Text::PreferredHeight() {
  return PreferredSize().y;
}

void Text::Populate(UiDrawList& list, const UiDrawContext& context) {
  const FontHandle& font = GetFont();
  if (!font)
    return;
  const TextLayout::Result& layout = LayoutAt(context.placement);
  const float s = context.placement.canvasScale;
  if (s <= 0.0f)
    return;

  // With no local scaling the box's corner is moved onto a whole pixel, so glyph bitmaps map to
  // screen pixels one to one.
  UiDrawContext ctx = context;
  const UiPlacement& p = context.placement;
  if (std::abs(p.scale.x - s) < 1e-4f && std::abs(p.scale.y - s) < 1e-4f) {
    const glm::vec2 corner = p.ToScreen(glm::vec2(p.local.x, p.local.y));
    // A corner at 10.3 shifts the whole origin by -0.3, which keeps the spacing between glyphs
    // intact.
    ctx.placement.origin += glm::round(corner) - corner;
  }
  const Rect& box = p.local;
  const Color color = DrawColor(context);
  const float page = static_cast<float>(font->Atlas().PageSize());
  for (const TextLayout::PlacedGlyph& g : layout.glyphs) {
    if (g.page < 0)
      continue;
    // Layout pixels become canvas units here because the placement scales them up again: at scale
    // 2, a 12 pixel glyph is 6 units wide.
    const Rect local{box.x + g.rect.x / s, box.y + g.rect.y / s, g.rect.width / s, g.rect.height / s};
    const Rect uv{g.atlasRect.x / page, g.atlasRect.y / page, g.atlasRect.width / page,
                  g.atlasRect.height / page};
    AddQuad(list, ctx, local, uv, color, font->Atlas().Page(g.page));
  }
  if (caretVisible_) {
    // One pixel of caret per 14 of font size, never thinner than one: size 28 gives 2.
    const float width = std::max(1.0f, std::round(static_cast<float>(PixelSize(s)) / 14.0f));
    const Rect caret{box.x + layout.caret.x / s, box.y + (layout.caret.y + layout.descender) / s, width / s,
                     (layout.ascender - layout.descender) / s};
    AddQuad(list, ctx, caret, Rect{0, 0, 1, 1}, color, nullptr);
  }
}

}  // namespace engine
