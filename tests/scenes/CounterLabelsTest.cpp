// The points and coins counters of the main menu and the store, in the player's language: their
// labels are the game's texts for "Points" and "Coins", read whole in their boxes.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/SystemLanguage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "scenes/GameSession.h"
#include "services/Localization.h"

namespace bocce {
namespace {

using engine::SystemLanguage;
using Keys = Localization::Keys;

// One run of the whole path, menu and store, for each language.
class CounterLabels : public ::testing::TestWithParam<SystemLanguage> {};

// The ASSERT lines leave this helper but not the test that calls it, so one bad label does not
// keep the others from being checked. The trace names the scene, since both scenes use the same
// object names.
void ExpectLabel(GameSession& game, const std::string& name, Keys key) {
  SCOPED_TRACE(game.Scene() + " " + name);
  engine::SceneObject* object = game.Find(name);
  ASSERT_NE(object, nullptr);
  engine::Text* text = object->GetComponent<engine::Text>();
  ASSERT_NE(text, nullptr);
  const std::optional<std::string> expected = Localization::GetString(key);
  ASSERT_TRUE(expected.has_value());
  EXPECT_EQ(text->GetText(), *expected);
  const engine::TextLayout::Result& layout = text->CurrentLayout();
  // An empty layout has no width and no dropped lines, so it would pass both checks below.
  ASSERT_FALSE(layout.glyphs.empty()) << "nothing is laid out";
  EXPECT_EQ(layout.totalLines, layout.lineCount) << "lines are dropped";
  // Half a unit of slack allows for rounding in the measured width.
  EXPECT_LE(layout.width, text->GetRectTransform()->ScreenRect().width + 0.5f)
      << "the label runs out of its box";
}

TEST_P(CounterLabels, TheMenusAndTheStoresCountersSpeakThePlayersLanguage) {
  GameSession::Options options = GameSession::Returning();
  // Set before the loading scene starts, so that the first text looked up is already in the chosen
  // language.
  options.beforeStart = [](engine::Runtime&) { engine::SetSystemLanguageOverride(GetParam()); };
  GameSession game(options);
  ASSERT_TRUE(game.RunUntil([&] { return game.Scene() == "MainMenuScene"; }, 5.0));
  // The expected labels come from the same table as the shown ones. Without this check a run stuck
  // in another language would agree with itself and pass.
  ASSERT_EQ(Localization::Language(), GetParam());
  game.Frames(2);
  ExpectLabel(game, "LabelPoints", Keys::BocceScene_Points);
  ExpectLabel(game, "LabelCoins", Keys::BocceScene_Coins);
  game.Script().TapElement("ButtonStore").Wait(60);
  ASSERT_TRUE(game.Play());
  ASSERT_TRUE(game.RunUntil([&] { return game.Scene() == "StoreScene"; }, 3.0));
  game.Frames(2);
  ExpectLabel(game, "LabelPoints", Keys::BocceScene_Points);
  ExpectLabel(game, "LabelCoins", Keys::BocceScene_Coins);
}

INSTANTIATE_TEST_SUITE_P(Languages, CounterLabels,
                         ::testing::Values(SystemLanguage::English, SystemLanguage::German,
                                           SystemLanguage::Italian, SystemLanguage::Spanish,
                                           SystemLanguage::Slovenian, SystemLanguage::French),
                         [](const ::testing::TestParamInfo<SystemLanguage>& info) {
                           // Names each run after its language instead of a bare index, so a
                           // failure tells which translation is at fault.
                           return std::string(engine::SystemLanguageName(info.param));
                         });

}  // namespace
}  // namespace bocce
