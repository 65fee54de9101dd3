/*
 * Checks the scene tree and the life of what is in it: transforms, lookups by name, tag and type,
 * weak references, component hooks, templates and the systems of a runtime. Each test builds its
 * own Runtime, so creation order and object counts start from nothing. Destroying has two stages
 * that several tests rely on: lookups and Refs stop seeing an object at once, while its memory
 * goes during a later Step.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/MathUtil.h"
#include "engine/core/Runtime.h"
#include "support/LogCapture.h"

namespace engine {
namespace {

// Compares each component with a tolerance, since rotations in float rarely give exact values.
bool Near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
  return glm::all(glm::epsilonEqual(a, b, eps));
}

class Marker : public Component {};
// A second, unrelated type, to show that a search for Marker leaves other components out.
class OtherMarker : public Component {};

TEST(SceneObjectTest, WorldAndLocalTransformsFollowTheParent) {
  Runtime rt;
  SceneObject& parent = rt.CreateObject("parent");
  parent.SetPosition({1, 2, 3});
  parent.SetLocalEulerAngles({0, 90, 0});
  parent.SetLocalScale({2, 2, 2});
  SceneObject& child = rt.CreateObject("child", &parent);
  // Scaled to (2, 0, 0), turned to (0, 0, -2), then moved by the parent's (1, 2, 3): this ends at
  // (1, 2, 1) in the world.
  child.SetLocalPosition({1, 0, 0});
  // Turned 90 degrees about y, +x of the parent is -z of the world; scaled twice.
  EXPECT_TRUE(Near(child.Position(), {1, 2, 1}));
  child.SetPosition({0, 0, 0});
  // Sending the local position back through the parent must give the world position just set,
  // which shows that the setter undid the parent's move, turn and scale.
  EXPECT_TRUE(Near(parent.TransformPoint(child.LocalPosition()), {0, 0, 0}));
  // Reparenting keeps the world pose by default and the local one on request.
  child.SetParent(nullptr);
  EXPECT_TRUE(Near(child.Position(), {0, 0, 0}));
  // The child had scale 1 under a parent of scale 2; once detached, its own scale has to become 2
  // to look the same.
  EXPECT_TRUE(Near(child.LossyScale(), {2, 2, 2}));
  child.SetParent(&parent, false);
  // With false the local scale stays 2, although the child is then twice as large in the world
  // under this parent.
  EXPECT_TRUE(Near(child.LocalScale(), {2, 2, 2}));
}

TEST(SceneObjectTest, EulerAnglesRoundTripInZxyOrder) {
  for (const glm::vec3 e : {glm::vec3(10, 20, 30), glm::vec3(350, 5, 180), glm::vec3(45, 270, 0)}) {
    // Different angles can describe one rotation, for example 350 and -10, so the test compares a
    // turned vector and not the angles. The vector (1, 2, 3) lies on no axis, so a wrong turn
    // about x, y or z moves it.
    const glm::vec3 back = QuatToEuler(EulerToQuat(e));
    EXPECT_TRUE(Near(EulerToQuat(back) * glm::vec3(1, 2, 3), EulerToQuat(e) * glm::vec3(1, 2, 3)))
        << e.x << "," << e.y << "," << e.z;
  }
  // Yaw 90 turns +z (forward) to +x.
  EXPECT_TRUE(Near(EulerToQuat({0, 90, 0}) * glm::vec3(0, 0, 1), {1, 0, 0}));
  // Pitch 90 turns +z down to -y.
  EXPECT_TRUE(Near(EulerToQuat({90, 0, 0}) * glm::vec3(0, 0, 1), {0, -1, 0}));
}

TEST(SceneObjectTest, FindDescendantByExactNameIncludesInactiveOnes) {
  Runtime rt;
  SceneObject& root = rt.CreateObject("root");
  SceneObject& a = rt.CreateObject("a", &root);
  SceneObject& hidden = rt.CreateObject("target", &a);
  hidden.SetActive(false);
  rt.CreateObject("target", &root);  // a later sibling: depth first finds the one below "a" first
  rt.CreateObject("targetX", &root);
  EXPECT_EQ(root.FindDescendant("target"), &hidden);
  // Counts the hidden one and its namesake under root, but not "targetX": a longer name is no
  // match.
  EXPECT_EQ(root.FindDescendants("target").size(), 2u);
  EXPECT_EQ(root.FindDescendant("targ"), nullptr);
  // A slash walks down one level per part, and the inactive object is found here too.
  EXPECT_EQ(root.FindChild("a/target"), &hidden);
  EXPECT_EQ(root.FindChild("a/nothing"), nullptr);
  // Lookups over the whole world skip inactive objects.
  EXPECT_NE(rt.Find("target"), &hidden);
}

TEST(SceneObjectTest, FindByTagAndByComponentTypeSeeActiveObjectsInCreationOrder) {
  Runtime rt;
  SceneObject& first = rt.CreateObject("first");
  first.SetTag("Ball");
  auto& m1 = first.AddComponent<Marker>();
  SceneObject& second = rt.CreateObject("second");
  second.SetTag("Ball");
  auto& m2 = second.AddComponent<Marker>();
  rt.CreateObject("other").AddComponent<OtherMarker>();
  EXPECT_EQ(rt.FindObjectOfType<Marker>(), &m1);
  EXPECT_EQ(rt.FindObjectsOfType<Marker>().size(), 2u);
  EXPECT_EQ(rt.FindObjectsWithTag("Ball").size(), 2u);
  first.SetActive(false);
  EXPECT_EQ(rt.FindObjectOfType<Marker>(), &m2);
  EXPECT_EQ(rt.FindWithTag("Ball"), &second);
  // Searching by the base class finds derived components: the second Marker and the OtherMarker,
  // while the one on the inactive object is left out.
  EXPECT_EQ(rt.FindObjectsOfType<Component>().size(), 2u);
}

// The search keeps up with every way a tag comes and goes: made objects ("Untagged"), retagging,
// destroying, and a tag that nothing carries any more.
TEST(SceneObjectTest, FindByTagFollowsRetaggingAndDestruction) {
  Runtime rt;
  SceneObject& a = rt.CreateObject("a");
  SceneObject& b = rt.CreateObject("b");
  // Both new objects carry this tag without it being set; the one created first is returned.
  EXPECT_EQ(rt.FindWithTag("Untagged"), &a);
  EXPECT_EQ(rt.FindWithTag("Speaker"), nullptr);
  b.SetTag("Speaker");
  EXPECT_EQ(rt.FindWithTag("Speaker"), &b);
  a.SetTag("Speaker");
  EXPECT_EQ(rt.FindWithTag("Speaker"), &a) << "creation order, not tagging order";
  // An empty tag is an ordinary tag that can be searched for. Setting it takes the object out of
  // "Speaker", which leaves b as the only one there.
  a.SetTag("");
  EXPECT_EQ(rt.FindWithTag(""), &a);
  EXPECT_EQ(rt.FindWithTag("Untagged"), nullptr);
  rt.Destroy(b);
  EXPECT_EQ(rt.FindWithTag("Speaker"), nullptr) << "destroyed, even before its memory goes";
  EXPECT_TRUE(rt.FindObjectsWithTag("Speaker").empty());
  SceneObject& c = rt.CreateObject("c");
  c.SetTag("Speaker");
  // The tag had no carrier left; a new object must still be found under it.
  EXPECT_EQ(rt.FindObjectsWithTag("Speaker"), std::vector<SceneObject*>{&c});
}

TEST(SceneObjectTest, RefsReadNullOnceTheObjectOrComponentIsDestroyed) {
  Runtime rt;
  SceneObject& parent = rt.CreateObject("parent");
  SceneObject& child = rt.CreateObject("child", &parent);
  auto& marker = child.AddComponent<Marker>();
  auto& lone = rt.CreateObject("lone").AddComponent<Marker>();
  Ref<SceneObject> childRef(child);
  Ref<Marker> markerRef(marker);
  // A Ref to a component converts to a Ref to its base class and later turns null together with
  // it.
  Ref<Component> asBase = markerRef;
  Ref<Marker> loneRef(lone);
  EXPECT_TRUE(childRef && markerRef && asBase);

  rt.Destroy(lone);  // a component alone; its object lives on
  EXPECT_FALSE(loneRef);
  // The destroyed component may still be used to reach its owner here, because no step has run yet
  // to free it.
  EXPECT_EQ(lone.Owner().GetComponent<Marker>(), nullptr);

  rt.Destroy(parent);  // takes the child and its components with it
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(markerRef);
  EXPECT_FALSE(asBase);
  EXPECT_THROW(childRef->Name(), MissingReference);
  rt.Step(0.02);  // the memory goes now; the Refs stay null
  EXPECT_EQ(childRef.Get(), nullptr);
  // Only the object "lone" remains; it lost its component but was not destroyed itself.
  EXPECT_EQ(rt.LiveObjectCount(), 1u);
}

// Writes each hook call to a shared list. Every hook uses the log pointer, so it must be set
// before the first hook can run; the test adds the component to an inactive object to gain that
// time.
struct HookLog : Component {
  std::vector<std::string>* log = nullptr;
  std::string id;
  void Awake() override { log->push_back(id + ".Awake"); }
  void OnEnable() override { log->push_back(id + ".OnEnable"); }
  void Start() override { log->push_back(id + ".Start"); }
  void Update() override { log->push_back(id + ".Update"); }
  void OnDisable() override { log->push_back(id + ".OnDisable"); }
  void OnDestroy() override { log->push_back(id + ".OnDestroy"); }
};

TEST(SceneObjectTest, HooksRunInLifecycleOrder) {
  Runtime rt;
  std::vector<std::string> log;
  SceneObject& o = rt.CreateObject("o");
  // Components of an inactive object wake when it first becomes active.
  o.SetActive(false);
  auto& h = o.AddComponent<HookLog>();
  h.log = &log;
  h.id = "h";
  EXPECT_TRUE(log.empty());
  o.SetActive(true);
  rt.Step(0.016);
  h.SetEnabled(false);
  rt.Step(0.016);  // no Update while disabled
  h.SetEnabled(true);
  rt.Destroy(o);
  rt.Destroy(o);  // twice is harmless
  // Activation and the first step give the first four entries, disabling gives OnDisable, and the
  // step after it adds nothing. Enabling again gives OnEnable, and the first Destroy ends with
  // OnDisable and OnDestroy; the second adds no entry.
  EXPECT_EQ(log, (std::vector<std::string>{"h.Awake", "h.OnEnable", "h.Start", "h.Update", "h.OnDisable",
                                           "h.OnEnable", "h.OnDisable", "h.OnDestroy"}));
}

TEST(SceneObjectTest, AnExceptionInAHookIsContained) {
  struct Throws : Component {
    void Update() override { throw std::runtime_error("boom"); }
  };
  struct Counts : Component {
    int n = 0;
    void Update() override { ++n; }
  };
  Runtime rt;
  rt.CreateObject("bad").AddComponent<Throws>();
  auto& good = rt.CreateObject("good").AddComponent<Counts>();
  rt.Step(0.016);
  rt.Step(0.016);
  // The failing object is created first, yet the other one gets its Update in both steps.
  EXPECT_EQ(good.n, 2);
}

TEST(SceneObjectTest, AFailedHookIsLoggedWithItsObjectAndNothingElseIs) {
  struct ThrowsInUpdate : Component {
    void Update() override { throw std::runtime_error("boom"); }
  };
  struct ThrowsAnythingLate : Component {
    // An int carries no message, so the expected log line names the hook and the object but gives
    // no reason.
    void LateUpdate() override { throw 42; }
  };
  struct Quiet : Component {
    void Update() override {}
  };
  Runtime rt;
  rt.CreateObject("bad").AddComponent<ThrowsInUpdate>();
  rt.CreateObject("worse").AddComponent<ThrowsAnythingLate>();
  rt.CreateObject("good").AddComponent<Quiet>();
  // Starts after the objects are made, so the count of two errors below covers this one step.
  testing_support::LogCapture log;
  rt.Step(0.016);
  EXPECT_TRUE(log.Contains("Update of 'bad' failed: boom"));
  EXPECT_TRUE(log.Contains("LateUpdate of 'worse' failed."));
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

TEST(SceneObjectTest, TemplatesWakeOnlyOnceTheWholeTreeIsBuilt) {
  struct NeedsChild : Component {
    bool sawChild = false;
    void Awake() override { sawChild = Owner().FindDescendant("Shadow") != nullptr; }
  };
  Runtime rt;
  rt.TemplateRegistry().Register("Ball", [](SceneObject& root) {
    // Added before the child exists: if Awake ran right here, it would not find "Shadow".
    root.AddComponent<NeedsChild>();
    root.SetTag("Ball");
    root.World().CreateObject("Shadow", &root);
  });
  SceneObject* ball = rt.Instantiate("Ball", glm::vec3(0, 0.2f, 6.7f), glm::quat(1, 0, 0, 0));
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ(ball->Name(), "Ball");
  EXPECT_TRUE(ball->GetComponent<NeedsChild>()->sawChild);
  EXPECT_TRUE(Near(ball->Position(), {0, 0.2f, 6.7f}));
  EXPECT_EQ(rt.Instantiate("NoSuchTemplate"), nullptr);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Members count themselves in and out of a system, and the last one to leave marks the objects as
// gone. The system's destructor copies that mark to a local of the test, so the result is true
// only if every OnDestroy ran before the system was destroyed.
TEST(RuntimeSystemsTest, SystemsOutliveEveryObjectOfTheirRuntime) {
  struct Registry : System {
    int registered = 0;
    bool* destroyedAfterObjects = nullptr;
    bool objectsGone = false;
    ~Registry() override { *destroyedAfterObjects = objectsGone; }
  };
  struct Member : Component {
    void Awake() override { ++World().GetSystem<Registry>()->registered; }
    void OnDestroy() override {
      Registry* r = World().GetSystem<Registry>();
      if (--r->registered == 0)
        r->objectsGone = true;
    }
  };
  // Declared outside the inner block, because the system writes to it while the runtime is being
  // destroyed at the end of that block.
  bool orderWasRight = false;
  {
    Runtime rt;
    Registry& reg = rt.AddSystem<Registry>();
    // The destructor writes through this pointer, so it must be set before the runtime goes.
    reg.destroyedAfterObjects = &orderWasRight;
    EXPECT_EQ(&rt.AddSystem<Registry>(), &reg) << "one system of a type";
    rt.CreateObject("a").AddComponent<Member>();
    rt.CreateObject("b").AddComponent<Member>();
    // No step has run: on active objects Awake has already happened by the time AddComponent
    // returns.
    EXPECT_EQ(reg.registered, 2);
  }
  EXPECT_TRUE(orderWasRight);
}

}  // namespace
}  // namespace engine
