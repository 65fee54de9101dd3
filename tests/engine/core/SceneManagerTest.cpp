/*
 * Checks scene changes: at once, at the start of the next frame, and in the background with
 * activation held back. Scenes are registered as builder functions that fill the runtime, and
 * loading one destroys what was not marked to be kept before the change is signalled. The fixture
 * records each signal, and tests clear that record after their first load so that they count only
 * the changes they ask for.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"

namespace engine {
namespace {

// Only the "First" scene makes one, so a search by this type shows whether anything of that scene
// is left.
class Marker : public Component {};

class SceneManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt.Scenes().Register("First", [](Runtime& w) { w.CreateObject("first-object").AddComponent<Marker>(); });
    rt.Scenes().Register("Second", [](Runtime& w) { w.CreateObject("second-object"); });
    // Stores copies of both scenes, so names and handles can be compared after the signal has
    // returned.
    connection = rt.Scenes().ActiveSceneChanged().Connect(
        [this](const Scene& from, const Scene& to) { changes.emplace_back(from, to); });
  }

  Runtime rt;
  std::vector<std::pair<Scene, Scene>> changes;
  Signal<const Scene&, const Scene&>::Connection connection = 0;
};

TEST_F(SceneManagerTest, LoadingDestroysWhatIsNotKeptAndSignalsOnce) {
  ASSERT_TRUE(rt.Scenes().LoadSceneNow("First"));
  SceneObject& kept = rt.CreateObject("kept");
  kept.KeepAcrossSceneLoads();
  // Not marked itself: it survives because its parent is kept.
  Ref<SceneObject> keptChild(rt.CreateObject("kept-child", &kept));
  Ref<SceneObject> firstObject(rt.Find("first-object"));
  ASSERT_TRUE(firstObject);
  changes.clear();

  // A load asked for during a frame happens at the start of the next one.
  ASSERT_TRUE(rt.Scenes().LoadScene("Second"));
  // The request was accepted, but the old scene lives on until the next step.
  EXPECT_TRUE(firstObject);
  rt.Step(0.02);
  EXPECT_FALSE(firstObject);
  EXPECT_TRUE(keptChild);
  EXPECT_NE(rt.Find("second-object"), nullptr);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].first.name, "First");
  EXPECT_EQ(changes[0].second.name, "Second");
  EXPECT_EQ(rt.Scenes().ActiveScene().name, "Second");

  // Reloading the same scene is a new scene with a new handle.
  rt.Scenes().LoadSceneNow("Second");
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_NE(changes[1].first.handle, changes[1].second.handle);
  EXPECT_EQ(rt.FindObjectsOfType<Marker>().size(), 0u);
}

TEST_F(SceneManagerTest, AnUnknownSceneIsRefused) {
  EXPECT_FALSE(rt.Scenes().LoadScene("Nowhere"));
  // The background form reports an unknown name with a null pointer, so callers must check it
  // before use.
  EXPECT_EQ(rt.Scenes().LoadSceneAsync("Nowhere"), nullptr);
  rt.Step(0.02);
  EXPECT_TRUE(changes.empty());
}

TEST_F(SceneManagerTest, BackgroundLoadHoldsActivationAndReportsProgress) {
  rt.Scenes().LoadSceneNow("First");
  changes.clear();
  auto load = rt.Scenes().LoadSceneAsync("Second");
  ASSERT_NE(load, nullptr);
  // Set before the first step, as a later step could otherwise activate the scene.
  load->SetAllowSceneActivation(false);
  for (int i = 0; i < 5; ++i)
    rt.Step(0.02);
  // Held back, progress stops at 0.9; the last tenth comes with activation.
  EXPECT_FLOAT_EQ(load->Progress(), 0.9f);
  EXPECT_FALSE(load->IsDone());
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(rt.Scenes().ActiveScene().name, "First");
  load->SetAllowSceneActivation(true);
  rt.Step(0.02);
  EXPECT_TRUE(load->IsDone());
  EXPECT_FLOAT_EQ(load->Progress(), 1.0f);
  EXPECT_EQ(rt.Scenes().ActiveScene().name, "Second");
  EXPECT_EQ(changes.size(), 1u);
}

TEST_F(SceneManagerTest, ObjectsCreatedByTheSceneBuilderWakeAfterTheSceneExists) {
  struct FindsSibling : Component {
    bool found = false;
    // The finder is created before its sibling, so this finds it only if Awake waits until the
    // whole builder has run.
    void Awake() override { found = World().Find("made-later") != nullptr; }
  };
  rt.Scenes().Register("Built", [](Runtime& w) {
    w.CreateObject("finder").AddComponent<FindsSibling>();
    w.CreateObject("made-later");
  });
  rt.Scenes().LoadSceneNow("Built");
  EXPECT_TRUE(rt.FindObjectOfType<FindsSibling>()->found);
}

}  // namespace
}  // namespace engine
