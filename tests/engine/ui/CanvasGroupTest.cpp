/*
 * Checks how nested canvas groups combine into the alpha and the interactability seen at a leaf
 * element. Each case starts from the same branch, applies its change, lets a frame pass and then
 * queries the leaf through CanvasGroup's static functions. Alphas of the groups that count
 * multiply, and one non-interactable group among them is enough to block the leaf.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/ui/CanvasGroup.h"
#include "support/UiFixture.h"

namespace {

using engine::CanvasGroup;
using engine::SceneObject;
using engine::UiBuilder;

// Outer (a group: alpha 0.5, not interactable) > Inner (a group: alpha 0.8) > Leaf, on the canvas.
struct GroupWorld {
  SceneObject& canvas;
  SceneObject& outer;
  SceneObject& inner;
  SceneObject& leaf;
  CanvasGroup& outerGroup;
  CanvasGroup& innerGroup;
};

struct GroupCase {
  const char* what;
  std::function<void(engine::Runtime&, GroupWorld&)> change;
  float alpha;  // at the leaf
  bool interactable;
};

void PrintTo(const GroupCase& c, std::ostream* os) {
  *os << c.what;
}

class CanvasGroups : public testing_support::UiFixture, public ::testing::WithParamInterface<GroupCase> {
 protected:
  SceneObject& Element(SceneObject& parent, const char* name) {
    return UiBuilder::CreateRect(parent, name, Box::Fill()).Owner();
  }
};

// A frame after the change, so that a destroyed group is freed before the leaf asks.
TEST_P(CanvasGroups, CountWhileEnabledOnAnActiveAncestor) {
  SceneObject& outer = Element(Root(), "Outer");
  SceneObject& inner = Element(outer, "Inner");
  SceneObject& leaf = Element(inner, "Leaf");
  CanvasGroup& outerGroup = outer.AddComponent<CanvasGroup>();
  outerGroup.SetAlpha(0.5f);
  // The inner group keeps its default, so a false at the leaf traces back to this call.
  outerGroup.SetInteractable(false);
  CanvasGroup& innerGroup = inner.AddComponent<CanvasGroup>();
  innerGroup.SetAlpha(0.8f);
  // Gives a case access to the whole branch. The case that destroys the outer group leaves
  // outerGroup stale, so the checks below ask through the leaf.
  GroupWorld world{Root(), outer, inner, leaf, outerGroup, innerGroup};

  GetParam().change(rt, world);
  Frames(1);
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(leaf), GetParam().alpha);
  EXPECT_EQ(CanvasGroup::AllowsInteraction(leaf), GetParam().interactable);
}

// As built, the leaf gets 0.5 * 0.8 = 0.4; without the outer group 0.8 remains and interaction is
// allowed. A group of 0.5 on the leaf makes 0.5 * 0.8 * 0.5 = 0.2. With the outer object inactive,
// the inner group below it does not count either, hence 1.0 and true.
INSTANTIATE_TEST_SUITE_P(
    Changes, CanvasGroups,
    ::testing::Values(
        GroupCase{"as built", [](engine::Runtime&, GroupWorld&) {}, 0.4f, false},
        GroupCase{"the outer group disabled",
                  [](engine::Runtime&, GroupWorld& w) { w.outerGroup.SetEnabled(false); }, 0.8f, true},
        GroupCase{"the outer group disabled and enabled again",
                  [](engine::Runtime&, GroupWorld& w) {
                    // Both calls happen before the frame runs, and the result must equal that of
                    // the unchanged branch.
                    w.outerGroup.SetEnabled(false);
                    w.outerGroup.SetEnabled(true);
                  },
                  0.4f, false},
        GroupCase{"the outer group destroyed",
                  [](engine::Runtime& rt, GroupWorld& w) { rt.Destroy(w.outerGroup); }, 0.8f, true},
        GroupCase{"the inner group ignores its parents",
                  [](engine::Runtime&, GroupWorld& w) { w.innerGroup.SetIgnoreParentGroups(true); }, 0.8f,
                  true},
        GroupCase{"the leaf moved out from under both groups",
                  [](engine::Runtime&, GroupWorld& w) { w.leaf.SetParent(&w.canvas); }, 1.0f, true},
        GroupCase{"the leaf moved under the outer group alone",
                  [](engine::Runtime&, GroupWorld& w) { w.leaf.SetParent(&w.outer); }, 0.5f, false},
        GroupCase{"a group added to the leaf itself",
                  [](engine::Runtime&, GroupWorld& w) { w.leaf.AddComponent<CanvasGroup>().SetAlpha(0.5f); },
                  0.2f, false},
        GroupCase{"the outer object, and with it the whole branch, deactivated",
                  [](engine::Runtime&, GroupWorld& w) { w.outer.SetActive(false); }, 1.0f, true}),
    [](const ::testing::TestParamInfo<GroupCase>& info) {
      // GoogleTest wants letters, digits and underscores in test names, so the spaced description
      // goes through CaseName.
      return testing_support::CaseName(info.param.what);
    });

}  // namespace
