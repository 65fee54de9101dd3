/*
 * Checks which components each frame pass reaches, in what order, and how inactive objects hold
 * back Start and the updates. Components append "id.Hook" to a shared log, a test steps one frame
 * at a time and then compares the whole log, so a missing, extra or misplaced call fails alike.
 * The log is declared after the runtime and is destroyed before it, so a hook that can run during
 * teardown must not write to it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "support/UiFixture.h"

namespace engine {
namespace {

using CallLog = std::vector<std::string>;

// Components that note which of the frame hooks reach them, each declaring a different set.
struct Noted : Component {
  // Null until the test sets it, and Note does not check: no hook may note anything before that.
  CallLog* log = nullptr;
  std::string id;
  void Note(const char* hook) { log->push_back(id + "." + hook); }
};
struct UpdatesOnly : Noted {
  void Update() override { Note("Update"); }
};
struct LateOnly : Noted {
  void LateUpdate() override { Note("LateUpdate"); }
};
struct EveryPass : Noted {
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
};
// Inherits its Update from the class above it.
struct DerivedUpdater : UpdatesOnly {};
// Hides its hook from everyone else.
class PrivateUpdater : public Noted {
 private:
  // Access is checked on the static type of a call, so a call through Component still reaches this
  // private override.
  void Update() override { Note("Update"); }
};
// Overrides no hook, so its id must not turn up in a log.
struct Silent : Noted {};

// The log and id are set only after AddComponent has returned, so T must not call Note from a hook
// that runs while it is being added, such as Awake.
template <class T>
T& Add(SceneObject& o, CallLog& log, std::string id) {
  T& c = o.AddComponent<T>();
  c.log = &log;
  c.id = std::move(id);
  return c;
}

// One frame of exactly one fixed tick.
void OneTick(Runtime& rt) {
  // The expected logs hold one FixedUpdate per frame; another length could give none or several
  // and break the exact comparisons.
  rt.Step(0.02);
}

TEST(RuntimeFramePasses, EachPassCallsTheComponentsThatDeclareItInCreationOrder) {
  Runtime rt;
  CallLog log;
  SceneObject& a = rt.CreateObject("a");
  SceneObject& b = rt.CreateObject("b");
  // Spread over two objects and interleaved, so that creation order is not object order.
  Add<EveryPass>(b, log, "e1");
  Add<UpdatesOnly>(a, log, "u");
  Add<Silent>(a, log, "s");
  Add<LateOnly>(b, log, "l");
  Add<DerivedUpdater>(a, log, "d");
  Add<PrivateUpdater>(b, log, "p");
  Add<EveryPass>(a, log, "e2");
  OneTick(rt);
  // Creation order is e1, u, s, l, d, p, e2, and each pass keeps that order while leaving out
  // those without the hook: the late pass keeps e1, l and e2. Going object by object would put u
  // ahead of e1.
  EXPECT_EQ(log, (CallLog{"e1.FixedUpdate", "e2.FixedUpdate",                            // fixed tick
                          "e1.Update", "u.Update", "d.Update", "p.Update", "e2.Update",  // frame
                          "e1.LateUpdate", "l.LateUpdate", "e2.LateUpdate"}));           // late
}

TEST(RuntimeFramePasses, AComponentAddedDuringAPassJoinsFromTheNextFrameAfterItsStart) {
  struct Spawner : Noted {
    bool spawned = false;
    void Update() override {
      Note("Update");
      // Without this guard every frame would add another child.
      if (spawned)
        return;
      spawned = true;
      // Adds to the runtime's components while the Update pass is still going through them.
      EveryPass& child = Owner().AddComponent<EveryPass>();
      child.log = log;
      child.id = "late";
    }
  };
  Runtime rt;
  CallLog log;
  Add<Spawner>(rt.CreateObject("o"), log, "spawner");
  OneTick(rt);
  // The child gets no Update here and no LateUpdate either, although the late pass of this frame
  // was still to come.
  EXPECT_EQ(log, (CallLog{"spawner.Update"}));
  log.clear();
  OneTick(rt);
  // The fixed pass comes first in a frame, so the child's first call is noted ahead of its
  // spawner's Update. In the Update pass it follows the spawner, having been created later.
  EXPECT_EQ(log, (CallLog{"late.FixedUpdate", "spawner.Update", "late.Update", "late.LateUpdate"}));
}

// A three-level chain: grandparent > parent > child, the watched component on the child.
struct ActivityCase {
  const char* what;
  // Applied between two frames. It gets the runtime as well as the chain, so that a case can
  // create or destroy objects.
  std::function<void(Runtime&, SceneObject& grandparent, SceneObject& parent, SceneObject& child)> change;
  // Expected both of the child's ActiveInHierarchy and of whether it updates in the next frame.
  bool active;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ActivityCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ActivityCase& c, std::ostream* os) {
  *os << c.what;
}

class ActivityAndUpdates : public ::testing::TestWithParam<ActivityCase> {};

TEST_P(ActivityAndUpdates, TheChildUpdatesExactlyWhileItsWholeChainIsActive) {
  Runtime rt;
  CallLog log;
  SceneObject& grandparent = rt.CreateObject("grandparent");
  SceneObject& parent = rt.CreateObject("parent", &grandparent);
  SceneObject& child = rt.CreateObject("child", &parent);
  Add<UpdatesOnly>(child, log, "c");
  // One frame with the chain active, so that the change meets a component that is already being
  // updated. Its entry is then cleared away.
  OneTick(rt);
  log.clear();
  GetParam().change(rt, grandparent, parent, child);
  // Asked before the next Step, as the change must show at once. In the destroyed case the order
  // matters too: the child's memory lasts only until that Step.
  EXPECT_EQ(child.ActiveInHierarchy(), GetParam().active);
  OneTick(rt);
  EXPECT_EQ(log, GetParam().active ? CallLog{"c.Update"} : CallLog{});
}

using O = SceneObject;

INSTANTIATE_TEST_SUITE_P(
    Changes, ActivityAndUpdates,
    ::testing::Values(
        ActivityCase{"nothing", [](Runtime&, O&, O&, O&) {}, true},
        ActivityCase{"grandparent deactivated", [](Runtime&, O& g, O&, O&) { g.SetActive(false); }, false},
        ActivityCase{"grandparent deactivated and reactivated",
                     [](Runtime&, O& g, O&, O&) {
                       // Off and on again between two frames: the child must end up with exactly
                       // one Update, neither dropped from the pass nor entered twice.
                       g.SetActive(false);
                       g.SetActive(true);
                     },
                     true},
        ActivityCase{"parent and grandparent deactivated, grandparent reactivated",
                     [](Runtime&, O& g, O& p, O&) {
                       // The parent's own flag stays off, so the return of the grandparent does
                       // not bring the child back.
                       p.SetActive(false);
                       g.SetActive(false);
                       g.SetActive(true);
                     },
                     false},
        ActivityCase{"grandparent deactivated, parent moved out to the root",
                     [](Runtime&, O& g, O& p, O&) {
                       // The parent's own flag was not touched, so leaving the inactive
                       // grandparent is enough to make the branch active again.
                       g.SetActive(false);
                       p.SetParent(nullptr);
                     },
                     true},
        ActivityCase{"child moved below an inactive object",
                     [](Runtime& rt, O&, O&, O& c) {
                       SceneObject& hidden = rt.CreateObject("hidden");
                       hidden.SetActive(false);
                       c.SetParent(&hidden);
                     },
                     false},
        ActivityCase{"parent moved below an inactive object that is then activated",
                     [](Runtime& rt, O&, O& p, O&) {
                       SceneObject& hidden = rt.CreateObject("hidden");
                       hidden.SetActive(false);
                       // The branch goes inactive through the move and comes back through its new
                       // parent, without a flag of its own being changed.
                       p.SetParent(&hidden);
                       hidden.SetActive(true);
                     },
                     true},
        ActivityCase{"child's own object deactivated", [](Runtime&, O&, O&, O& c) { c.SetActive(false); },
                     false},
        ActivityCase{"grandparent destroyed", [](Runtime& rt, O& g, O&, O&) { rt.Destroy(g); }, false}),
    [](const ::testing::TestParamInfo<ActivityCase>& info) {
      // GoogleTest accepts only letters, digits and underscores here, and the names must be
      // unique, so the texts have to stay distinct once they are converted.
      return testing_support::CaseName(info.param.what);
    });

TEST(RuntimeFramePasses, AComponentWaitingInactiveForItsStartGetsItOnTheFrameItIsActivated) {
  struct StartNoted : Noted {
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
  };
  Runtime rt;
  CallLog log;
  SceneObject& panel = rt.CreateObject("panel");
  SceneObject& button = rt.CreateObject("button", &panel);
  panel.SetActive(false);
  // Added below a panel that is already inactive, so its Start is still owed when the frames
  // begin.
  Add<StartNoted>(button, log, "b");
  for (int i = 0; i < 3; ++i)
    OneTick(rt);
  EXPECT_TRUE(log.empty());
  panel.SetActive(true);
  OneTick(rt);
  // Start and the first Update fall in the same frame, in that order.
  EXPECT_EQ(log, (CallLog{"b.Start", "b.Update"}));
}

// The first Start of a frame hides the second component's object: the second must not lose its
// Start, and gets it (and its updates) once shown again.
TEST(RuntimeFramePasses, AComponentHiddenByAnEarlierStartOfTheSameFrameStartsWhenShownAgain) {
  struct Hider : Noted {
    SceneObject* target = nullptr;
    void Start() override {
      Note("Start");
      // Runs while the other component's Start is still pending in the same frame.
      target->SetActive(false);
    }
  };
  struct StartNoted : Noted {
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
  };
  Runtime rt;
  CallLog log;
  SceneObject& other = rt.CreateObject("other");
  // The hider must be added first: Starts run in creation order, and the other way round "o" would
  // have started before it was hidden.
  Add<Hider>(rt.CreateObject("hider"), log, "h").target = &other;
  Add<StartNoted>(other, log, "o");
  OneTick(rt);
  // No "o.Update" either: a component that has not had its Start is not updated.
  EXPECT_EQ(log, (CallLog{"h.Start"}));
  log.clear();
  other.SetActive(true);
  OneTick(rt);
  EXPECT_EQ(log, (CallLog{"o.Start", "o.Update"}));
}

}  // namespace
}  // namespace engine
