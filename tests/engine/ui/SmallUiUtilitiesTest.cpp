/*
 * Covers three small helpers on a real engine runtime: the search for objects by name, the
 * component that pops a panel in and out, and the counter of scene visits. The pop tests advance
 * time by hand in fixed frames, so each expected scale belongs to an exact moment of the
 * animation.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/ui/ChangeVisibleState.h"
#include "engine/ui/Extensions.h"
#include "services/SceneVisitCounter.h"

namespace bocce {
namespace {

TEST(ExtensionsTest, FindsByExactNameDepthFirstFromTheParentIncludingInactiveOnes) {
  engine::Runtime rt;
  engine::SceneObject& root = rt.CreateObject("Panel");
  engine::SceneObject& branch = rt.CreateObject("Branch", &root);
  engine::SceneObject& deep = rt.CreateObject("Label", &branch);
  // The inactive branch must still be searched, and its child has to come before the later sibling
  // of the same name. The lower-case "label" must not match.
  branch.SetActive(false);
  engine::SceneObject& later = rt.CreateObject("Label", &root);
  rt.CreateObject("label", &root);
  EXPECT_EQ(engine::Extensions::FindObject(&root, "Label"), &deep);
  EXPECT_EQ(engine::Extensions::FindObject(&root, "Panel"), &root) << "the walk starts with the parent";
  EXPECT_EQ(engine::Extensions::FindObjects(&root, "Label"),
            (std::vector<engine::SceneObject*>{&deep, &later}));
  EXPECT_EQ(engine::Extensions::FindObject(&root, "Missing"), nullptr);
  EXPECT_TRUE(engine::Extensions::FindObjects(&root, "Missing").empty());
  EXPECT_EQ(engine::Extensions::FindObject(nullptr, "Label"), nullptr);
}

class Host : public engine::Component {};

class ChangeVisibleStateTest : public ::testing::Test {
 protected:
  // At 0.05 s a frame, 4 frames are 0.2 s and 2 frames 0.1 s.
  static constexpr double kFrame = 0.05;
  void Step(int frames) {
    for (int i = 0; i < frames; ++i)
      rt.Step(kFrame);
  }
  engine::Runtime rt;
  engine::SceneObject& panel = rt.CreateObject("Settings");
  // The component sits on an object of its own, so deactivating the panel does not deactivate the
  // component that has to show it again.
  engine::ChangeVisibleState& pop = rt.CreateObject("Popper").AddComponent<engine::ChangeVisibleState>(
      std::vector<engine::Ref<engine::SceneObject>>{engine::Ref<engine::SceneObject>(panel)}, false);
};

TEST_F(ChangeVisibleStateTest, ShowWaitsGrowsDipsAndSettlesInSixTenths) {
  panel.SetLocalScale(glm::vec3(2.0f));
  rt.Step(kFrame);  // Start records the full scale and hides the panel at scale zero
  EXPECT_EQ(panel.LocalScale().x, 0.0f);
  EXPECT_TRUE(panel.ActiveSelf());
  pop.Show();
  Step(4);  // 0.2 s hold
  EXPECT_NEAR(panel.LocalScale().x, 0.0f, 1e-5f);
  Step(4);  // grown to full in 0.2 s
  EXPECT_NEAR(panel.LocalScale().x, 2.0f, 1e-4f);
  Step(2);  // back to 90 % of the way in 0.1 s
  EXPECT_NEAR(panel.LocalScale().x, 1.8f, 1e-4f);
  Step(2);
  EXPECT_NEAR(panel.LocalScale().x, 2.0f, 1e-4f);
}

TEST_F(ChangeVisibleStateTest, AHideInterruptedByAShowKeepsTheObjectAndPopsBack) {
  rt.Step(kFrame);
  pop.Show();
  // 14 frames are 0.7 s, past the 0.6 s the pop takes, so the hide starts from full scale.
  Step(14);
  ASSERT_NEAR(panel.LocalScale().x, 1.0f, 1e-4f);
  pop.Hide();
  rt.Step(kFrame);  // shrinking: the first frame still shows the start
  rt.Step(kFrame);
  const float partly = panel.LocalScale().x;
  EXPECT_GT(partly, 0.0f);
  EXPECT_LT(partly, 1.0f);
  pop.Show();
  // A full second leaves time for the whole pop and for any leftover of the hide to do its damage.
  Step(20);
  EXPECT_TRUE(panel.ActiveSelf()) << "the cancelled hide must not deactivate it";
  EXPECT_NEAR(panel.LocalScale().x, 1.0f, 1e-4f);
  pop.Hide();
  Step(4);
  EXPECT_FALSE(panel.ActiveSelf());
}

TEST(SceneVisitCounterTest, CountsTheSceneActiveAtWakeAndEveryLaterActivation) {
  {
    engine::Runtime rt;
    for (const char* name : {"MainMenuScene", "LobbyScene", "BocceScene"})
      rt.Scenes().Register(name, [](engine::Runtime&) {});
    rt.Scenes().LoadSceneNow("MainMenuScene");
    SceneVisitCounter* counter = SceneVisitCounter::Instance();
    ASSERT_NE(counter, nullptr);
    counter->StartCounting();
    for (const char* name : {"LobbyScene", "BocceScene", "BocceScene", "MainMenuScene"})
      rt.Scenes().LoadSceneNow(name);
    // Two visits: one for the scene already loaded when counting starts, one for the last load.
    // BocceScene loaded twice in a row also counts twice.
    EXPECT_EQ(counter->GetVisitCount("MainMenuScene"), 2);
    EXPECT_EQ(counter->GetVisitCount("BocceScene"), 2);
    EXPECT_EQ(counter->GetVisitCount("StoreScene"), 0);
  }
}

}  // namespace
}  // namespace bocce
