#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/KeyboardBack.h"
#include "engine/ui/Toggle.h"
#include "support/UiFixture.h"

namespace {

using engine::Key;

// A grid of buttons as a menu lays them out, plus a toggle and a text field:
//   A  B  C        (top row)
//   D     E
//   Toggle  Field  (bottom row)
// Each button counts its clicks.
class KeyboardNavigatorTest : public testing_support::UiFixture {
 protected:
  KeyboardNavigatorTest() {
    Make("A", {-300.0f, 200.0f});
    Make("B", {0.0f, 200.0f});
    Make("C", {300.0f, 200.0f});
    Make("D", {-300.0f, 0.0f});
    Make("E", {300.0f, 0.0f});
    toggle = &engine::UiBuilder::CreateToggle(
        Root(), "Toggle", Box::At({0.5f, 0.5f}, {-300.0f, -200.0f}, {200.0f, 48.0f}), "On", false);
    field = &engine::UiBuilder::CreateInputField(Root(), "Field",
                                                 Box::At({0.5f, 0.5f}, {200.0f, -200.0f}, {300.0f, 60.0f}));
    Frames(1);
  }
  void Make(const std::string& name, glm::vec2 at) {
    engine::Button& b =
        engine::UiBuilder::CreateButton(Root(), name, Box::At({0.5f, 0.5f}, at, {200.0f, 80.0f}), name);
    b.OnClick().Connect([this, name] { clicks += name; });
  }
  engine::KeyboardNavigator& nav() { return events.Navigator(); }
  std::string Focused() { return nav().Focused() ? nav().Focused()->Name() : std::string("-"); }
  void Press(Key key) {
    script.PressKey(key).Wait(1);
    Play();
  }

  engine::Toggle* toggle = nullptr;
  engine::InputField* field = nullptr;
  std::string clicks;
};

TEST_F(KeyboardNavigatorTest, ArrowsGoToTheNearestControlInThatDirection) {
  struct Step {
    Key key;
    const char* focused;
  };
  // The first arrow picks the control at the top left; a Down from A finds D in line below it,
  // Right from D finds E across the gap in the same row, Up from E finds C, Left steps along.
  const Step steps[] = {{Key::Right, "A"},     {Key::Down, "D"},     {Key::Right, "E"}, {Key::Up, "C"},
                        {Key::Left, "B"},      {Key::Left, "A"},     {Key::Left, "A"},  {Key::Down, "D"},
                        {Key::Down, "Toggle"}, {Key::Right, "Field"}};
  for (const Step& s : steps) {
    Press(s.key);
    EXPECT_EQ(Focused(), s.focused);
  }
  EXPECT_EQ(clicks, "") << "moving the focus clicked something";
}

TEST_F(KeyboardNavigatorTest, TabGoesInReadingOrderAndShiftTabBack) {
  const char* order[] = {"A", "B", "C", "D", "E", "Toggle", "Field", "A"};
  for (const char* name : order) {
    Press(Key::Tab);
    EXPECT_EQ(Focused(), name);
  }
  script.Do([this] { input.Enqueue(engine::InputEvent::KeyDown(Key::LeftShift)); }).Wait(1);
  Play();
  Press(Key::Tab);
  EXPECT_EQ(Focused(), "Field");
}

TEST_F(KeyboardNavigatorTest, EnterClicksTheFocusedControlAndStartsTypingInAField) {
  Press(Key::Tab);
  Press(Key::Return);
  EXPECT_EQ(clicks, "A");
  Press(Key::Space);
  EXPECT_EQ(clicks, "AA");
  nav().SetFocused(&toggle->Owner());
  Press(Key::Return);
  EXPECT_TRUE(toggle->IsOn());
  nav().SetFocused(&field->Owner());
  Press(Key::Return);
  EXPECT_TRUE(input.TextInputActive());
  // While the field takes the keys, Tab and Return are its own: the Return that ends the edit
  // clicks nothing and moves nothing.
  script.Type("xy");
  Press(Key::Tab);
  Press(Key::Return);
  EXPECT_FALSE(input.TextInputActive());
  EXPECT_EQ(field->GetText(), "xy");
  EXPECT_EQ(Focused(), "Field");
  EXPECT_EQ(clicks, "AA");
}

TEST_F(KeyboardNavigatorTest, APanelInFrontKeepsTheFocusAndEscapePressesItsBackButton) {
  // A modal panel: a backdrop over everything with one button and a marked back button.
  engine::SceneObject& panel =
      engine::UiBuilder::CreatePanel(Root(), "Backdrop", Box::Fill(), {0, 0, 0, 0.5f}).Owner();
  engine::Button& yes = engine::UiBuilder::CreateButton(
      panel, "Yes", Box::At({0.5f, 0.5f}, {-150.0f, 0.0f}, {200.0f, 80.0f}), "Yes");
  engine::Button& no = engine::UiBuilder::CreateButton(
      panel, "No", Box::At({0.5f, 0.5f}, {150.0f, 0.0f}, {200.0f, 80.0f}), "No");
  no.Owner().AddComponent<engine::KeyboardBack>();
  yes.OnClick().Connect([this] { clicks += "yes"; });
  no.OnClick().Connect([this, &panel] {
    clicks += "no";
    panel.SetActive(false);
  });
  Frames(1);
  for (int i = 0; i < 4; ++i) {
    Press(Key::Tab);
    EXPECT_TRUE(Focused() == "Yes" || Focused() == "No") << Focused() << " under the panel took the focus";
  }
  Press(Key::Escape);
  EXPECT_EQ(clicks, "no");
  EXPECT_FALSE(panel.ActiveSelf());
  // The focus on the panel went with it; with no back button on screen Escape does nothing.
  EXPECT_EQ(Focused(), "-");
  Press(Key::Escape);
  EXPECT_EQ(clicks, "no");
}

TEST_F(KeyboardNavigatorTest, WhileTheGameTakesTheArrowsTheyAndSpaceAreLeftToIt) {
  nav().SetArrowsTaken(true);
  Press(Key::Right);
  EXPECT_EQ(Focused(), "-");
  Press(Key::Tab);
  EXPECT_EQ(Focused(), "A");
  Press(Key::Space);
  EXPECT_EQ(clicks, "");
  Press(Key::Return);
  EXPECT_EQ(clicks, "A");
}

TEST_F(KeyboardNavigatorTest, TheFocusFrameIsDrawnAroundTheFocusedControlOverEverything) {
  const std::size_t without = ui.Rebuild().commands.size();
  Press(Key::Tab);
  const engine::UiDrawList& list = ui.Rebuild();
  ASSERT_EQ(list.commands.size(), without + 8) << "two frames of four bars each";
  const engine::Rect a = engine::UiPlacement::Of(*nav().Focused()).ScreenRect();
  const engine::Rect outer = list.commands.back().rect;  // the last bar: the outer frame's right side
  EXPECT_GE(outer.x, a.x + a.width);
  nav().SetFocused(nullptr);
  EXPECT_EQ(ui.Rebuild().commands.size(), without);
}

}  // namespace
