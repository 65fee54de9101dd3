/*
 * Builds the language sample panel in the UI fixture and checks it at two levels: the laid-out
 * text of its line objects, then the quads of the rebuilt draw list. The panel's screen rectangle,
 * read once at the start, is the measure for both its place on the screen and the containment of
 * the quads.
 */
#include <gtest/gtest.h>

#include "engine/ui/LanguageSamplePanel.h"
#include "engine/ui/Text.h"
#include "support/UiFixture.h"

namespace {

using engine::LanguageSamplePanel;

class UiLanguagePanel : public testing_support::UiFixture {};

TEST_F(UiLanguagePanel, ShowsOneWholeLineOfEachLanguageWithRealGlyphs) {
  engine::SceneObject& panel = LanguageSamplePanel::Create(rt);
  EXPECT_EQ(panel.Name(), "Language Sample Panel");
  ASSERT_NE(rt.Find("Language Sample Canvas"), nullptr);
  const auto& lines = LanguageSamplePanel::Lines();
  ASSERT_EQ(lines.size(), 6u);
  const engine::Rect panelRect = panel.GetComponent<engine::RectTransform>()->ScreenRect();
  // In the top-left corner.
  EXPECT_LT(panelRect.x, 100.0f);
  // Screen y grows upward, so the panel's top edge is y plus height.
  EXPECT_GT(panelRect.y + panelRect.height, 620.0f);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    auto* line = panel.FindChild("Line " + std::to_string(i));
    ASSERT_NE(line, nullptr);
    auto* text = line->GetComponent<engine::Text>();
    EXPECT_EQ(text->GetText(), lines[i]);
    const auto& layout = text->CurrentLayout();
    EXPECT_EQ(layout.lineCount, 1) << lines[i];
    for (const auto& g : layout.glyphs)
      EXPECT_FALSE(g.missing) << lines[i];
  }
  // Every glyph quad of the panel is inside it.
  int glyphQuads = 0;
  for (const auto& c : ui.Rebuild().commands) {
    // Plain fills carry no texture and must not count as glyphs.
    if (!c.texture)
      continue;
    ++glyphQuads;
    EXPECT_GE(c.rect.x, panelRect.x);
    EXPECT_LE(c.rect.x + c.rect.width, panelRect.x + panelRect.width);
    EXPECT_GE(c.rect.y, panelRect.y);
    EXPECT_LE(c.rect.y + c.rect.height, panelRect.y + panelRect.height);
  }
  // Without this floor the loop would also pass on a list with no textured quad.
  EXPECT_GT(glyphQuads, 100);
  // It is something to look at, not to press.
  EXPECT_EQ(events.ElementAt(CenterOf(panel)), nullptr);
}

}  // namespace
