// Every step panel of the tutorial in each of the six languages, laid out on a landscape phone's
// screen at 1280x720, at 16:9 (1920x1080) and at 19.5:9 (2340x1080): each panel must show its
// own step's caption and text from the language's table, the caption on one line, the text
// wrapped within its area, the two buttons' words within the buttons, every glyph in the font,
// and the whole panel on the screen.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Rect.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SystemLanguage.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiSystem.h"
#include "scenes/tutorial/PanelMessageTutorial.h"
#include "scenes/tutorial/TutorialBuilder.h"
#include "scenes/tutorial/TutorialSceneUI.h"
#include "services/Localization.h"

namespace bocce {
namespace {

using engine::SystemLanguage;
using Step = TutorialSceneUI::TutorialStep;

struct Screen {
  const char* name;
  int width;
  int height;
};

struct TextsCase {
  SystemLanguage language;
  Screen screen;
};

void PrintTo(const TextsCase& c, std::ostream* os) {
  *os << engine::SystemLanguageName(c.language) << " at " << c.screen.width << "x" << c.screen.height;
}

std::string Describe(const engine::Rect& r) {
  return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + " x " +
         std::to_string(r.height) + ")";
}

// Where a text's lines and glyphs go wrong in its box, or nothing.
std::optional<std::string> Overflow(engine::Text& text, bool oneLine) {
  const engine::TextLayout::Result& layout = text.CurrentLayout();
  const engine::Rect box = text.GetRectTransform()->ScreenRect();
  if (layout.glyphs.empty())
    return "nothing is laid out";
  for (const auto& glyph : layout.glyphs) {
    if (glyph.missing)
      return "a character is missing from the font";
  }
  if (layout.totalLines != layout.lineCount)
    return "lines are dropped";
  if (oneLine && layout.lineCount != 1)
    return std::to_string(layout.lineCount) + " lines where one fits";
  // Half a pixel for rounding at the edge.
  if (layout.width > box.width + 0.5f)
    return "a line is " + std::to_string(layout.width) + " px wide in a box of " + std::to_string(box.width);
  if (layout.height > box.height + 0.5f)
    return std::to_string(layout.lineCount) + " lines take " + std::to_string(layout.height) +
           " px in a box of " + std::to_string(box.height);
  return std::nullopt;
}

class TutorialTexts : public ::testing::TestWithParam<TextsCase> {
 protected:
  void SetUp() override {
    engine::SetSystemLanguageOverride(GetParam().language);
    Localization::Load();
  }
};

TEST_P(TutorialTexts, EveryStepsPanelReadsWholeOnTheScreen) {
  const TextsCase& c = GetParam();
  ASSERT_EQ(Localization::Language(), c.language);
  engine::Runtime rt;
  engine::EventSystem& events = rt.AddSystem<engine::EventSystem>(rt);
  events.Ui().SetScreenSize({static_cast<float>(c.screen.width), static_cast<float>(c.screen.height)});
  // The match's and the store's canvases: 1280x720 reference, halfway between width and height.
  engine::Canvas& canvas = engine::UiBuilder::CreateCanvas(rt, "Canvas");
  std::vector<PanelMessageTutorial*> panels;
  for (int step = 0; step < TutorialSceneUI::kStepCount; ++step)
    panels.push_back(&TutorialBuilder::BuildPanel(canvas.Owner(), step));
  // Shown one at a time, as the tutorial shows them; each takes its words when it first shows.
  for (int step = 0; step < TutorialSceneUI::kStepCount; ++step) {
    const std::string name = TutorialSceneUI::StepName(static_cast<Step>(step));
    SCOPED_TRACE(name);
    PanelMessageTutorial& panel = *panels[step];
    panel.Show(nullptr);
    rt.Step(1.0 / 60.0);

    const auto captionKey = Localization::ParseKey("PanelMessageTutorial_Caption_" + name);
    const auto textKey = Localization::ParseKey("PanelMessageTutorial_Text_" + name);
    ASSERT_TRUE(captionKey && textKey);
    const std::optional<std::string> caption = Localization::GetString(*captionKey);
    const std::optional<std::string> text = Localization::GetString(*textKey);
    ASSERT_TRUE(caption && !caption->empty()) << "no caption in this language";
    ASSERT_TRUE(text && !text->empty()) << "no text in this language";
    EXPECT_EQ(panel.caption->GetText(), *caption);
    EXPECT_EQ(panel.text->GetText(), *text);

    if (auto problem = Overflow(*panel.caption, true))
      ADD_FAILURE() << "caption \"" << *caption << "\": " << *problem;
    if (auto problem = Overflow(*panel.text, false))
      ADD_FAILURE() << "text \"" << *text << "\": " << *problem;
    for (engine::Button* button : {panel.buttonNext.Get(), panel.buttonSkip.Get()}) {
      ASSERT_NE(button, nullptr);
      engine::SceneObject* label = button->Owner().FindChild("Text");
      ASSERT_NE(label, nullptr);
      if (auto problem = Overflow(*label->GetComponent<engine::Text>(), true))
        ADD_FAILURE() << button->Owner().Name() << ": " << *problem;
    }
    const engine::Rect frame = panel.Owner().GetComponent<engine::RectTransform>()->ScreenRect();
    EXPECT_TRUE(frame.x >= 0.0f && frame.y >= 0.0f && frame.x + frame.width <= c.screen.width &&
                frame.y + frame.height <= c.screen.height)
        << "the panel " << Describe(frame) << " leaves the screen";
    panel.Hide();
  }
}

std::vector<TextsCase> Cases() {
  const Screen screens[] = {
      {"Landscape1280x720", 1280, 720}, {"Phone16by9", 1920, 1080}, {"Phone19point5by9", 2340, 1080}};
  std::vector<TextsCase> cases;
  for (SystemLanguage language :
       {SystemLanguage::English, SystemLanguage::French, SystemLanguage::German, SystemLanguage::Italian,
        SystemLanguage::Slovenian, SystemLanguage::Spanish}) {
    for (const Screen& screen : screens)
      cases.push_back({language, screen});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndScreens, TutorialTexts, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<TextsCase>& info) {
                           return std::string(engine::SystemLanguageName(info.param.language)) + "_" +
                                  info.param.screen.name;
                         });

}  // namespace
}  // namespace bocce
