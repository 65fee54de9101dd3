/*
 * Checks which canvases the UI system lists as roots, and in what order, after one change to a
 * small set of canvases. The expected lists follow ascending sort order, with creation order
 * deciding between equals, and leave out a canvas that is disabled, inactive or nested below an
 * enabled one. Each parameter row pairs a change with the names expected after it. The single test
 * body applies the change, steps a frame, compares the names and then asks the surviving canvases
 * themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"
#include "support/UiFixture.h"

namespace {

using engine::Canvas;
using engine::SceneObject;
using engine::UiBuilder;

// Besides the fixture's "Canvas" (sort order 0): A and B at sort order 1, made in that order, and
// Top at 2.
class RootCanvasWorld : public testing_support::UiFixture {
 protected:
  // Gives the name of the owning object, so two canvases on one object read alike. Rows that add a
  // second canvas tell them apart by position, through a different sort order.
  std::vector<std::string> RootNames() const {
    std::vector<std::string> names;
    for (const Canvas* c : ui.RootCanvases())
      names.push_back(c->Owner().Name());
    return names;
  }

  // Declaration order is creation order here. Swapping A and B would swap them in the expected
  // lists, since both have sort order 1.
  Canvas& a = UiBuilder::CreateCanvas(rt, "A", {1280.0f, 720.0f}, 0.5f, 1);
  Canvas& b = UiBuilder::CreateCanvas(rt, "B", {1280.0f, 720.0f}, 0.5f, 1);
  Canvas& top = UiBuilder::CreateCanvas(rt, "Top", {1280.0f, 720.0f}, 0.5f, 2);
};

struct RootCase {
  // Serves as the failure text and, through CaseName, as the test's name.
  const char* what;
  // Runs before the frame is stepped and may destroy the canvases it is given.
  std::function<void(engine::Runtime&, Canvas& a, Canvas& b, Canvas& top)> change;
  // Owner names in list order, the fixture's own "Canvas" included.
  std::vector<std::string> roots;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RootCase; otherwise parameters print as raw bytes.
void PrintTo(const RootCase& c, std::ostream* os) {
  *os << c.what;
}

class RootCanvases : public RootCanvasWorld, public ::testing::WithParamInterface<RootCase> {};

// A frame after the change, so that whatever was destroyed is freed before the list is read.
TEST_P(RootCanvases, FollowTheCanvasesStateAndTheHierarchy) {
  // Refs instead of plain references, because a change may destroy a canvas. After the frame Get()
  // returns null for it and the loop below skips it.
  const engine::Ref<Canvas> watched[] = {a, b, top};
  GetParam().change(rt, a, b, top);
  Frames(1);
  EXPECT_EQ(RootNames(), GetParam().roots);
  // A canvas's own raycast, which answers only on a root, agrees with the list.
  const std::vector<const Canvas*> roots = ui.RootCanvases();
  // Asks only A, B and Top; canvases that a change adds are checked through the names alone.
  for (const engine::Ref<Canvas>& ref : watched) {
    const Canvas* c = ref.Get();
    if (!c)
      continue;
    const bool listed = std::find(roots.begin(), roots.end(), c) != roots.end();
    EXPECT_EQ(c->IsRootCanvas(), listed) << c->Owner().Name();
  }
}

using W = engine::Runtime;
using C = Canvas;

INSTANTIATE_TEST_SUITE_P(
    Changes, RootCanvases,
    ::testing::Values(RootCase{"as built", [](W&, C&, C&, C&) {}, {"Canvas", "A", "B", "Top"}},
                      RootCase{"a sort order raised after the canvas was made",
                               [](W&, C& a, C&, C&) { a.SetSortOrder(3); },
                               {"Canvas", "B", "Top", "A"}},
                      RootCase{"a canvas disabled",
                               [](W&, C& a, C&, C&) { a.SetEnabled(false); },
                               {"Canvas", "B", "Top"}},
                      RootCase{"a canvas disabled and enabled again keeps its creation place",
                               [](W&, C& a, C&, C&) {
                                 // Simply appending A again on enabling would put it behind B,
                                 // which has the same sort order. The expected list keeps it in
                                 // front.
                                 a.SetEnabled(false);
                                 a.SetEnabled(true);
                               },
                               {"Canvas", "A", "B", "Top"}},
                      RootCase{"a canvas's object deactivated and reactivated",
                               [](W&, C& a, C&, C&) {
                                 // The same rule as for disabling the component, reached through
                                 // the object's active state.
                                 a.Owner().SetActive(false);
                                 a.Owner().SetActive(true);
                               },
                               {"Canvas", "A", "B", "Top"}},
                      RootCase{"a canvas's parent deactivated",
                               [](W& w, C&, C& b, C&) {
                                 // B's own object is never switched off; it drops out through its
                                 // parent alone.
                                 SceneObject& holder = w.CreateObject("Holder");
                                 b.Owner().SetParent(&holder);
                                 holder.SetActive(false);
                               },
                               {"Canvas", "A", "Top"}},
                      RootCase{"a canvas destroyed",
                               [](W& w, C& a, C&, C&) { w.Destroy(a); },
                               {"Canvas", "B", "Top"}},
                      RootCase{"a canvas's object destroyed",
                               [](W& w, C&, C&, C& top) { w.Destroy(top.Owner()); },
                               {"Canvas", "A", "B"}},
                      RootCase{"a canvas moved below another canvas is no root",
                               [](W&, C& a, C& b, C&) { b.Owner().SetParent(&a.Owner()); },
                               {"Canvas", "A", "Top"}},
                      RootCase{
                          "a canvas moved deep below another canvas is no root",
                          [](W&, C& a, C& b, C&) {
                            // The panel between the two has no canvas of its own, so looking only
                            // at the direct parent would miss A.
                            SceneObject& panel =
                                UiBuilder::CreateRect(a.Owner(), "Panel", UiBuilder::Box::Fill()).Owner();
                            b.Owner().SetParent(&panel);
                          },
                          {"Canvas", "A", "Top"}},
                      RootCase{"a canvas moved below another and out again",
                               [](W&, C& a, C& b, C&) {
                                 // Nesting leaves no trace: once B has no parent it is a root
                                 // again, in its old place after A.
                                 b.Owner().SetParent(&a.Owner());
                                 b.Owner().SetParent(nullptr);
                               },
                               {"Canvas", "A", "B", "Top"}},
                      RootCase{"the canvas above a nested one disabled makes the nested one a root",
                               [](W&, C& a, C& b, C&) {
                                 // B stays a child of A's object. Only an enabled canvas above
                                 // makes it nested, so disabling A is enough to list it.
                                 b.Owner().SetParent(&a.Owner());
                                 a.SetEnabled(false);
                               },
                               {"Canvas", "B", "Top"}},
                      RootCase{"the object of the canvas above a nested one destroyed takes both",
                               [](W& w, C& a, C& b, C&) {
                                 // Destroying an object takes its children along, so the Refs to
                                 // both A and B are empty when the test body reads them.
                                 b.Owner().SetParent(&a.Owner());
                                 w.Destroy(a.Owner());
                               },
                               {"Canvas", "Top"}},
                      RootCase{"a second canvas on an object stands in when the first is disabled",
                               [](W&, C& a, C&, C&) {
                                 C& second = a.Owner().AddComponent<Canvas>();
                                 // Sort order 5 sorts behind Top at 2. "A" at the end of the
                                 // expected list therefore stands for this second canvas; the
                                 // first one, at 1, would come before B.
                                 second.SetSortOrder(5);
                                 a.SetEnabled(false);
                               },
                               {"Canvas", "B", "Top", "A"}},
                      RootCase{"a second canvas on an object is no root while the first is enabled",
                               [](W&, C& a, C&, C&) { a.Owner().AddComponent<Canvas>().SetSortOrder(5); },
                               {"Canvas", "A", "B", "Top"}},
                      RootCase{"a canvas made on an inactive object counts once the object is activated",
                               [](W& w, C&, C&, C&) {
                                 SceneObject& late = w.CreateObject("Late");
                                 late.SetActive(false);
                                 // Sort order 1 ties with A and B. Made last, it comes after them
                                 // and still before Top at 2.
                                 late.AddComponent<Canvas>().SetSortOrder(1);
                                 // Checked in the middle of the change, because the test body
                                 // reads the list only after activation. The four are Canvas, A, B
                                 // and Top.
                                 EXPECT_EQ(w.GetSystem<engine::UiSystem>()->RootCanvases().size(), 4u)
                                     << "not while inactive";
                                 late.SetActive(true);
                               },
                               {"Canvas", "A", "B", "Late", "Top"}}),
    [](const ::testing::TestParamInfo<RootCase>& info) {
      // GoogleTest wants names that are unique in the suite and free of spaces, so two rows must
      // not share a text.
      return testing_support::CaseName(info.param.what);
    });

}  // namespace
