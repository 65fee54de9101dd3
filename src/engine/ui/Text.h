#pragma once

#include <string>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/TextLayout.h"

namespace engine {

// A text in the element's rectangle: UTF-8, in a font (the UI font by default), a size in canvas
// units, an alignment (nine anchors), wrapping at the rectangle's width, a colour.
//
// Glyphs are rendered at the size they have on the screen (font size times the canvas scale),
// so text is sharp at any resolution; local scales above it (an opening animation) scale the
// quads without rendering new sizes. Layout is redone only when the text, its settings or its
// rectangle change.
class Text : public Graphic {
 public:
  enum class HorizontalOverflow { Wrap, Overflow };
  // Overflow draws every line even beyond the rectangle; Truncate drops lines that do not fit.
  enum class VerticalOverflow { Overflow, Truncate };

  Text();

  const std::string& GetText() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  // The font; the theme's body face (UiTheme::BodyFont) until one is set.
  const FontHandle& GetFont();
  void SetFont(FontHandle font) { font_ = std::move(font); }
  int FontSize() const { return fontSize_; }
  void SetFontSize(int size) { fontSize_ = size; }
  TextAnchor Alignment() const { return alignment_; }
  void SetAlignment(TextAnchor alignment) { alignment_ = alignment; }
  HorizontalOverflow GetHorizontalOverflow() const { return horizontalOverflow_; }
  void SetHorizontalOverflow(HorizontalOverflow overflow) { horizontalOverflow_ = overflow; }
  VerticalOverflow GetVerticalOverflow() const { return verticalOverflow_; }
  void SetVerticalOverflow(VerticalOverflow overflow) { verticalOverflow_ = overflow; }
  float LineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float spacing) { lineSpacing_ = spacing; }
  // Shrink to fit: the text is drawn smaller (down to kMinFitScale of its size) until each of its
  // paragraphs fits on one line in the box and the lines fit its height; FontSize() stays.
  static constexpr float kMinFitScale = 0.6f;
  bool ShrinkToFit() const { return shrinkToFit_; }
  void SetShrinkToFit(bool shrink) { shrinkToFit_ = shrink; }
  // A thin bar after the last character, for a text field being typed into.
  bool CaretVisible() const { return caretVisible_; }
  void SetCaretVisible(bool visible) { caretVisible_ = visible; }

  // The layout at the current placement, in pixels of the text's box (lower-left origin).
  const TextLayout::Result& CurrentLayout();
  // The size the text needs on one line per paragraph, canvas units.
  glm::vec2 PreferredSize();
  float PreferredWidth();
  float PreferredHeight();

  void Populate(UiDrawList& list, const UiDrawContext& context) override;

 private:
  struct CacheKey {
    std::string text;
    const Font* font = nullptr;
    int pixelSize = 0;
    glm::vec2 box{-1.0f};
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalOverflow horizontal = HorizontalOverflow::Wrap;
    VerticalOverflow vertical = VerticalOverflow::Overflow;
    float lineSpacing = 1.0f;
    bool shrink = false;
    bool operator==(const CacheKey&) const = default;
  };
  const TextLayout::Result& LayoutAt(const UiPlacement& placement);
  int PixelSize(float canvasScale) const;

  std::string text_;
  FontHandle font_;
  int fontSize_ = 14;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  HorizontalOverflow horizontalOverflow_ = HorizontalOverflow::Wrap;
  VerticalOverflow verticalOverflow_ = VerticalOverflow::Overflow;
  float lineSpacing_ = 1.0f;
  bool caretVisible_ = false;
  bool shrinkToFit_ = false;
  CacheKey cacheKey_;
  bool cached_ = false;
  TextLayout::Result layout_;
};

}  // namespace engine
