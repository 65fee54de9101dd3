/*
 * Plays taps on a four-option dropdown and checks where its list opens, what a tap picks, and when
 * the list goes away. Script calls queue up input and Play runs it, so results are read after
 * Play; Show opens the list directly without input. Value changes are collected through a
 * connection in the fixture, which lets a test tell a change from a mere closing of the list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "support/UiFixture.h"

namespace {

using engine::Dropdown;
using engine::UiBuilder;

class DropdownTest : public testing_support::UiFixture {
 protected:
  // 300x50 near the top: its list opens below it.
  Dropdown& dropdown = UiBuilder::CreateDropdown(
      Root(), "Difficulty", Box::At({0.5f, 1}, {0, -100}, {300, 50}), {"Easy", "Medium", "Hard", "Pro"});
  // Must stay between the dropdown and the connection: the connection needs the dropdown to exist
  // when it is made, and members are destroyed in reverse, so it is cut before this list goes.
  std::vector<int> changes;
  engine::ScopedConnection<int> connection{dropdown.OnValueChanged(),
                                           [this](int v) { changes.push_back(v); }};
};

TEST_F(DropdownTest, TappingAnOptionPicksItAndClosesTheList) {
  EXPECT_EQ(dropdown.CaptionText()->GetText(), "Easy");
  script.TapElement("Difficulty");
  Play();
  ASSERT_TRUE(dropdown.IsExpanded());
  // The list hangs below the dropdown, as wide as it, one row per option.
  const engine::Rect own = dropdown.Owner().GetComponent<engine::RectTransform>()->ScreenRect();
  // The rectangle measured is the child named List, not the list object itself.
  const engine::Rect list =
      dropdown.ListObject()->FindChild("List")->GetComponent<engine::RectTransform>()->ScreenRect();
  EXPECT_NEAR(list.y + list.height, own.y, 0.01f);
  EXPECT_NEAR(list.width, own.width, 0.01f);
  EXPECT_NEAR(list.height, own.height * 4, 0.01f);

  script.TapElement(Dropdown::ItemName(2, "Hard"));
  Play();
  EXPECT_EQ(dropdown.Value(), 2);
  EXPECT_EQ(changes, (std::vector<int>{2}));
  EXPECT_FALSE(dropdown.IsExpanded());
  EXPECT_EQ(dropdown.CaptionText()->GetText(), "Hard");
  // Closing takes the list object out of the runtime, so a search by name finds nothing.
  EXPECT_EQ(rt.Find("Dropdown List"), nullptr);
}

TEST_F(DropdownTest, TappingOutsideClosesWithoutAChange) {
  // The point 50,50 is in the lower-left corner, far from the dropdown, which spans x 490 to 790.
  script.TapElement("Difficulty").Tap({50, 50});
  Play();
  EXPECT_FALSE(dropdown.IsExpanded());
  EXPECT_TRUE(changes.empty());
  // Picking the option already chosen closes the list and changes nothing.
  script.TapElement("Difficulty").TapElement(Dropdown::ItemName(0, "Easy"));
  Play();
  EXPECT_FALSE(dropdown.IsExpanded());
  EXPECT_TRUE(changes.empty());
}

TEST_F(DropdownTest, TheOpenListCoversWhatIsBelowIt) {
  // Placed exactly under the second row. The dropdown covers y 570 to 620, so its 50-high rows run
  // down from 570 and the second covers 470 to 520, the same span as this button.
  auto& under = UiBuilder::CreateButton(Root(), "Under", Box::At({0.5f, 1}, {0, -200}, {300, 50}), "Under");
  int clicks = 0;
  under.OnClick().Connect([&] { ++clicks; });
  script.TapElement("Difficulty").TapElement("Under");
  Play();
  // The tap landed on the list's second row ("Medium") rather than on the button below.
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(dropdown.Value(), 1);
}

TEST_F(DropdownTest, NearTheBottomTheListOpensAbove) {
  // Moves the dropdown to y 20 to 70. Its four rows need 200 units, which do not fit in the 20
  // below, so the list has to stand on the dropdown's upper edge.
  auto& rect = *dropdown.Owner().GetComponent<engine::RectTransform>();
  rect.SetAnchors({0.5f, 0}, {0.5f, 0});
  rect.SetPivot({0.5f, 0});
  rect.SetAnchoredPosition({0, 20});
  dropdown.Show();
  ASSERT_TRUE(dropdown.IsExpanded());
  const engine::Rect own = rect.ScreenRect();
  const engine::Rect list =
      dropdown.ListObject()->FindChild("List")->GetComponent<engine::RectTransform>()->ScreenRect();
  EXPECT_NEAR(list.y, own.y + own.height, 0.01f);
}

TEST_F(DropdownTest, LongListsShowSomeRowsAndClipTheRest) {
  std::vector<std::string> names;
  for (int i = 0; i < 12; ++i)
    names.push_back("Map " + std::to_string(i));
  dropdown.ClearOptions();
  dropdown.AddOptions(names);
  dropdown.SetMaxVisibleItems(4);
  dropdown.Show();
  const engine::Rect list =
      dropdown.ListObject()->FindChild("List")->GetComponent<engine::RectTransform>()->ScreenRect();
  // Four visible rows of 50 each, although twelve are laid out.
  EXPECT_NEAR(list.height, 200.0f, 0.01f);
  // Row 6 is laid out below the visible part: the pointer cannot reach it there.
  auto center = engine::ScriptedInput::ElementCenter(rt, Dropdown::ItemName(6, "Map 6"));
  ASSERT_TRUE(center.has_value());
  EXPECT_LT(center->y, list.y);
  // Tapping the place where the clipped row would be must not pick it. The empty change list also
  // shows that replacing the options raised no change while the value was 0.
  script.Tap(*center);
  Play();
  EXPECT_TRUE(changes.empty());
}

TEST_F(DropdownTest, ValueStaysWithinTheOptions) {
  dropdown.SetValue(9);
  EXPECT_EQ(dropdown.Value(), 3);
  dropdown.SetValue(-1);
  EXPECT_EQ(dropdown.Value(), 0);
  dropdown.SetValueWithoutNotify(2);
  // Listeners get the value after clamping, 3 and 0 rather than 9 and -1, and the silent setter
  // adds no entry.
  EXPECT_EQ(changes, (std::vector<int>{3, 0}));
  dropdown.ClearOptions();
  EXPECT_EQ(dropdown.Value(), 0);
  EXPECT_EQ(dropdown.CaptionText()->GetText(), "");
  // No options, no list.
  dropdown.Show();
  EXPECT_FALSE(dropdown.IsExpanded());
}

TEST_F(DropdownTest, DeactivatingTheDropdownClosesItsList) {
  dropdown.Show();
  ASSERT_TRUE(dropdown.IsExpanded());
  // No frame is played after this: the list has to close during the deactivation itself.
  dropdown.Owner().SetActive(false);
  EXPECT_FALSE(dropdown.IsExpanded());
  EXPECT_EQ(rt.Find("Dropdown List"), nullptr);
}

}  // namespace
