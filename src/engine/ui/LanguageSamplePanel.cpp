/*
 * Builds a dark panel holding one left-aligned text row per entry of a fixed list of sample
 * strings. The overload that takes a Runtime only makes a canvas and hands its object to the other
 * overload, which does the building. The number of rows and the panel's height both follow from
 * the length of the list.
 */
#include "engine/ui/LanguageSamplePanel.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"

namespace engine {
namespace {

constexpr float kLineHeight = 34.0f;
constexpr float kPadding = 12.0f;
constexpr int kFontSize = 24;

}  // namespace

const std::vector<std::string>& LanguageSamplePanel::Lines() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::vector<std::string> lines = {
      "English: Play",
      "Sloven\u0161\u010Dina: Igraj \u2013 \u010D \u0161 \u017E \u010C \u0160 \u017D",
      "Deutsch: Zur\u00FCck \u2013 \u00E4 \u00F6 \u00FC \u00DF \u00C4 \u00D6 \u00DC",
      "Fran\u00E7ais: R\u00E9glages \u2013 \u00E0 \u00E2 \u00E7 \u00E8 \u00EA \u00EB \u00EE \u00EF \u00F4 "
      "\u0153",
      "Italiano: Pi\u00F9 \u2013 \u00E0 \u00E8 \u00E9 \u00EC \u00F2 \u00F9",
      "Espa\u00F1ol: A\u00F1o \u2013 \u00E1 \u00E9 \u00ED \u00F3 \u00FA \u00F1 \u00BF \u00A1",
  };
  return lines;
}

SceneObject& LanguageSamplePanel::Create(SceneObject& parent) {
  const auto& lines = Lines();
  // Six lines give 2 * 12 + 6 * 34 = 228 units.
  const float height = kPadding * 2.0f + kLineHeight * static_cast<float>(lines.size());
  Image& panel = UiBuilder::CreatePanel(parent, "Language Sample Panel",
                                        UiBuilder::Box::At({0, 1}, {20.0f, -20.0f}, {560.0f, height}),
                                        Color{0.0f, 0.0f, 0.0f, 0.55f});
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Anchored along the panel's top edge, so rows go down with negative y: row 2 starts at -12 -
    // 2 * 34 = -80. The anchors stretch the row with the panel, and the negative width takes the
    // padding off both sides.
    UiBuilder::Box box{{0, 1},
                       {1, 1},
                       {0.5f, 1},
                       {0.0f, -kPadding - kLineHeight * static_cast<float>(i)},
                       {-2.0f * kPadding, kLineHeight}};
    Text& text = UiBuilder::CreateText(panel.Owner(), "Line " + std::to_string(i), box, lines[i], kFontSize,
                                       TextAnchor::MiddleLeft, Color::White());
    text.SetRaycastTarget(false);
  }
  panel.SetRaycastTarget(false);
  return panel.Owner();
}

SceneObject& LanguageSamplePanel::Create(Runtime& runtime) {
  Canvas& canvas = UiBuilder::CreateCanvas(runtime, "Language Sample Canvas", {1280.0f, 720.0f}, 0.5f, 10);
  return Create(canvas.Owner());
}

}  // namespace engine
