/*
 * Checks which element the event system finds under a pointer, and how presses move the selection.
 * Some tests feed mouse or touch input through the script and read the state the played frames
 * leave behind; others ask ElementAt or RaycastAll directly, which needs no frame. Groups, masks,
 * sort order and enabled flags all decide whether an element is hit. The fixture's centred panel
 * is the usual target, and tests put other elements over it or beside it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "support/UiFixture.h"

namespace {

using engine::CanvasGroup;
using engine::Image;
using engine::UiBuilder;

class EventSystemTest : public testing_support::UiFixture {
 protected:
  // A 200x100 panel centred on the screen: x 540..740, y 310..410.
  Image& panel = UiBuilder::CreatePanel(Root(), "Panel", Box::At({0.5f, 0.5f}, {0, 0}, {200, 100}),
                                        engine::Color::White());
  // Reads the pointer state left by the played frames, so the answer takes in whatever the test
  // changed on the panel beforehand.
  bool OverAfterMovingTo(glm::vec2 p) {
    script.MoveTo(p);
    Play();
    return events.IsPointerOverUI();
  }
};

// One situation: setup alters the panel or its surroundings, then the pointer goes to the point.
// The name serves as failure text and, through CaseName, as part of the test's name, so it has to
// differ from case to case.
struct OverCase {
  const char* name;
  std::function<void(Image& panel)> setup;
  glm::vec2 point;
  bool over;
};

void PrintTo(const OverCase& c, std::ostream* os) {
  *os << c.name;
}

class EventSystemPointerOver : public EventSystemTest, public ::testing::WithParamInterface<OverCase> {};

TEST_P(EventSystemPointerOver, AnswersForTheMouse) {
  const OverCase& c = GetParam();
  c.setup(panel);
  // Asks twice on purpose: once through the pointer that moved there, once by casting at the same
  // point. The two must agree in every case.
  EXPECT_EQ(OverAfterMovingTo(c.point), c.over) << c.name;
  EXPECT_EQ(!events.RaycastAll(c.point).empty(), c.over) << c.name;
}

// For cases in which only the point matters.
const auto kNothing = [](Image&) {};

INSTANTIATE_TEST_SUITE_P(
    EventSystemCases, EventSystemPointerOver,
    ::testing::Values(
        OverCase{"over the element", kNothing, {640, 360}, true},
        OverCase{"beside it", kNothing, {800, 360}, false},
        OverCase{"group lets rays through",
                 [](Image& p) { p.Owner().AddComponent<CanvasGroup>().SetBlocksRaycasts(false); },
                 {640, 360},
                 false},
        OverCase{"group above lets rays through",
                 [](Image& p) { p.Owner().Parent()->AddComponent<CanvasGroup>().SetBlocksRaycasts(false); },
                 {640, 360},
                 false},
        OverCase{"group ignoring a see-through parent blocks again",
                 [](Image& p) {
                   // The panel's parent is the canvas object, so this group would let rays through
                   // everything on the canvas.
                   p.Owner().Parent()->AddComponent<CanvasGroup>().SetBlocksRaycasts(false);
                   // The panel's own group keeps its default of blocking and stops the parent's
                   // setting from reaching it, so the panel is hit again.
                   p.Owner().AddComponent<CanvasGroup>().SetIgnoreParentGroups(true);
                 },
                 {640, 360},
                 true},
        OverCase{"disabled group counts for nothing",
                 [](Image& p) {
                   auto& g = p.Owner().AddComponent<CanvasGroup>();
                   g.SetBlocksRaycasts(false);
                   // With the group disabled its setting is ignored, and the panel blocks as if it
                   // had no group.
                   g.SetEnabled(false);
                 },
                 {640, 360},
                 true},
        OverCase{"invisible but a raycast target",
                 [](Image& p) { p.SetColor(engine::Color::Clear()); },
                 {640, 360},
                 true},
        OverCase{"group alpha zero still blocks",
                 [](Image& p) { p.Owner().AddComponent<CanvasGroup>().SetAlpha(0.0f); },
                 {640, 360},
                 true},
        OverCase{"not a raycast target", [](Image& p) { p.SetRaycastTarget(false); }, {640, 360}, false},
        OverCase{"inactive", [](Image& p) { p.Owner().SetActive(false); }, {640, 360}, false},
        OverCase{"graphic disabled", [](Image& p) { p.SetEnabled(false); }, {640, 360}, false},
        OverCase{"canvas disabled",
                 [](Image& p) { p.Owner().Parent()->GetComponent<engine::Canvas>()->SetEnabled(false); },
                 {640, 360},
                 false},
        OverCase{"non-interactable group still blocks",
                 [](Image& p) { p.Owner().AddComponent<CanvasGroup>().SetInteractable(false); },
                 {640, 360},
                 true}),
    [](const ::testing::TestParamInfo<OverCase>& p) { return testing_support::CaseName(p.param.name); });

TEST_F(EventSystemTest, TopmostIsTheLaterSiblingThenTheHigherCanvas) {
  // Smaller than the panel and centred on it, so the screen centre is inside both and drawing
  // order alone decides.
  Image& later = UiBuilder::CreatePanel(Root(), "Later", Box::At({0.5f, 0.5f}, {0, 0}, {50, 50}),
                                        engine::Color::White());
  EXPECT_EQ(events.ElementAt({640, 360}), &later.Owner());
  // A canvas made earlier but sorted higher is on top of this one.
  auto& overlay = UiBuilder::CreateCanvas(rt, "Overlay", {1280, 720}, 0.5f, 5);
  Image& top = UiBuilder::CreatePanel(overlay.Owner(), "Top", Box::At({0.5f, 0.5f}, {0, 0}, {10, 10}),
                                      engine::Color::White());
  EXPECT_EQ(events.ElementAt({640, 360}), &top.Owner());
  // Takes effect on the very next query. The overlay drops from the front to behind everything on
  // the fixture's canvas.
  overlay.SetSortOrder(-1);
  EXPECT_EQ(events.ElementAt({640, 360}), &later.Owner());
  const auto hits = events.RaycastAll({640, 360});
  // The hits come front to back: the later sibling, the panel it covers, then the element on the
  // lower canvas.
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].object, &later.Owner());
  EXPECT_EQ(hits[1].object, &panel.Owner());
  EXPECT_EQ(hits[2].object, &top.Owner());
  // One canvas alone.
  EXPECT_EQ(overlay.Raycast({640, 360}).size(), 1u);
}

TEST_F(EventSystemTest, MaskedElementsAreHitOnlyInsideTheMask) {
  panel.Owner().AddComponent<engine::RectMask>();
  // A child sticking out of the panel to the right: x 700..900.
  Image& child = UiBuilder::CreatePanel(panel.Owner(), "Child", Box::At({1, 0.5f}, {60, 0}, {200, 40}),
                                        engine::Color::White());
  // Inside the panel, whose right edge is at x 740, the child is in front of its parent.
  EXPECT_EQ(events.ElementAt({720, 360}), &child.Owner());
  // Past that edge the mask cuts the child off and the panel has ended too, so nothing is found.
  EXPECT_EQ(events.ElementAt({800, 360}), nullptr);
}

TEST_F(EventSystemTest, TouchPointerIsOverUiWhileItsFingerIs) {
  script.Press({640, 360}, engine::ScriptedInput::Pointer::Touch);
  Play();
  ASSERT_EQ(input.TouchCount(), 1);
  // The id is read back from the input rather than assumed, because pointers are looked up by it.
  const int finger = input.GetTouch(0).fingerId;
  EXPECT_TRUE(events.IsPointerOverUI());
  EXPECT_TRUE(events.IsPointerOverUI(finger));
  script.MoveTo({900, 360});
  Play();
  EXPECT_FALSE(events.IsPointerOverUI(finger));
  // The finger returns to the panel before lifting. Lifted outside, it would read as not over the
  // UI because of its position, and the test would not show that the pointer itself is gone.
  script.MoveTo({640, 360}).Release();
  Play();
  // The frame the finger lifts, its pointer is gone already.
  EXPECT_FALSE(events.IsPointerOverUI(finger));
  EXPECT_EQ(events.Pointer(finger), nullptr);
  // No mouse was ever reported: there is no mouse pointer hovering where the finger was.
  EXPECT_EQ(events.Pointer(engine::PointerEventData::kMousePointerId), nullptr);
}

TEST_F(EventSystemTest, PressingSelectsAndPressingElsewhereDeselects) {
  auto& button = UiBuilder::CreateButton(Root(), "Button", Box::At({0, 0}, {10, 10}, {100, 50}), "B");
  script.Tap(CenterOf(button.Owner()));
  Play();
  EXPECT_EQ(events.CurrentSelected(), &button.Owner());
  // Pressing a plain panel is not selecting anything: the selection goes.
  script.Press({640, 360});
  // Checked while the button is still held: the selection goes on the press, not on the release.
  Play();
  EXPECT_EQ(events.CurrentSelected(), nullptr);
  script.Release();
  Play();
  // A button that does not select on press leaves the selection alone.
  button.SetSelectOnPress(false);
  script.Tap(CenterOf(button.Owner()));
  Play();
  EXPECT_EQ(events.CurrentSelected(), nullptr);
}

// Deactivating the selected object does not clear the selection by itself; the press at 1000,600,
// away from any element, does.
TEST_F(EventSystemTest, SelectionSurvivesDeactivationUntilTheNextPress) {
  auto& button = UiBuilder::CreateButton(Root(), "Button", Box::At({0, 0}, {10, 10}, {100, 50}), "B");
  script.Tap(CenterOf(button.Owner()));
  Play();
  button.Owner().SetActive(false);
  EXPECT_EQ(events.CurrentSelected(), &button.Owner());
  script.Tap({1000, 600});
  Play();
  EXPECT_EQ(events.CurrentSelected(), nullptr);
  // A destroyed selection reads as none.
  button.Owner().SetActive(true);
  button.Select();
  // The selection has to read as none right after the call, with no frame played to notice the
  // loss.
  rt.Destroy(button.Owner());
  EXPECT_EQ(events.CurrentSelected(), nullptr);
}

TEST_F(EventSystemTest, DisabledEventSystemSendsNothing) {
  auto& button = UiBuilder::CreateButton(Root(), "Button", Box::At({0, 0}, {10, 10}, {100, 50}), "B");
  int clicks = 0;
  button.OnClick().Connect([&] { ++clicks; });
  events.SetEnabled(false);
  script.Tap(CenterOf(button.Owner()));
  Play();
  EXPECT_EQ(clicks, 0);
  // The tap made while the system was disabled must be lost, not held back: the count after
  // enabling is 1, not 2.
  events.SetEnabled(true);
  script.Tap(CenterOf(button.Owner()));
  Play();
  EXPECT_EQ(clicks, 1);
}

}  // namespace
