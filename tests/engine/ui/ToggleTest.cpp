/*
 * Drives toggles with scripted taps and with direct calls, then checks their state, check graphic,
 * change signal and group rules. Make builds a toggle under the fixture's root; a queued tap has
 * no effect until Play runs the script, so state is read after it. Toggles that share a group
 * affect one another, so the group tests look at the neighbours as well as the one touched.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "support/UiFixture.h"

namespace {

using engine::Toggle;
using engine::ToggleGroup;
using engine::UiBuilder;

class ToggleTest : public testing_support::UiFixture {
 protected:
  // Callers place toggles 60 apart in y, more than the height of 40, so a tap on one cannot land
  // on another.
  Toggle& Make(const std::string& name, float y, bool on = false) {
    return UiBuilder::CreateToggle(Root(), name, Box::At({0, 1}, {20, y}, {300, 40}), name, on);
  }
};

TEST_F(ToggleTest, ScriptedTapsFlipItAndReportEachChange) {
  Toggle& toggle = Make("Lob", -20);
  std::vector<bool> changes;
  toggle.OnValueChanged().Connect([&](bool on) { changes.push_back(on); });
  ASSERT_NE(toggle.CheckGraphic(), nullptr);
  EXPECT_FALSE(toggle.CheckGraphic()->Enabled());

  script.TapElement("Lob");
  Play();
  EXPECT_TRUE(toggle.IsOn());
  EXPECT_TRUE(toggle.CheckGraphic()->Enabled());
  script.TapElement("Lob");
  Play();
  EXPECT_FALSE(toggle.IsOn());
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));

  // Setting the value it has is no change; without notify is silent.
  toggle.SetIsOn(false);
  toggle.SetIsOnWithoutNotify(true);
  EXPECT_TRUE(toggle.IsOn());
  // The silent setter skips the signal but still has to update the graphic.
  EXPECT_TRUE(toggle.CheckGraphic()->Enabled());
  EXPECT_EQ(changes.size(), 2u);
}

TEST_F(ToggleTest, NotInteractableIgnoresTapsButNotCode) {
  Toggle& toggle = Make("Perk", -20);
  toggle.SetInteractable(false);
  script.TapElement("Perk");
  Play();
  EXPECT_FALSE(toggle.IsOn());
  toggle.SetIsOn(true);
  EXPECT_TRUE(toggle.IsOn());
}

TEST_F(ToggleTest, AGroupKeepsOneOn) {
  auto& group = Root().AddComponent<ToggleGroup>();
  Toggle& toss = Make("Toss", -20, true);
  Toggle& lob = Make("Lob", -80);
  toss.SetGroup(&group);
  lob.SetGroup(&group);
  std::vector<bool> tossChanges;
  // Connected after both toggles joined, so the list holds just what the tap on Lob causes.
  toss.OnValueChanged().Connect([&](bool on) { tossChanges.push_back(on); });

  script.TapElement("Lob");
  Play();
  EXPECT_TRUE(lob.IsOn());
  EXPECT_FALSE(toss.IsOn());
  EXPECT_EQ(tossChanges, (std::vector<bool>{false}));

  // Tapping the one that is on leaves it on.
  script.TapElement("Lob");
  Play();
  EXPECT_TRUE(lob.IsOn());
  EXPECT_EQ(group.ActiveToggles(), (std::vector<Toggle*>{&lob}));

  // The same tap that left Lob on above now turns it off.
  group.SetAllowSwitchOff(true);
  script.TapElement("Lob");
  Play();
  EXPECT_FALSE(lob.IsOn());
  EXPECT_FALSE(group.AnyTogglesOn());
}

TEST_F(ToggleTest, JoiningAGroupOnTurnsTheOthersOff) {
  auto& group = Root().AddComponent<ToggleGroup>();
  Toggle& a = Make("A", -20, true);
  Toggle& b = Make("B", -80, true);
  a.SetGroup(&group);
  // Joining is enough to enforce the rule: b arrives on, so a goes off without a tap.
  b.SetGroup(&group);
  EXPECT_FALSE(a.IsOn());
  EXPECT_TRUE(b.IsOn());
  // Switching all off is allowed from code even without AllowSwitchOff.
  group.SetAllTogglesOff();
  EXPECT_FALSE(b.IsOn());
  // A destroyed member is forgotten.
  rt.Destroy(a.Owner());
  // The reference a is not used from here on; the count of 1 is b alone.
  b.SetIsOn(true);
  EXPECT_EQ(group.ActiveToggles().size(), 1u);
}

}  // namespace
