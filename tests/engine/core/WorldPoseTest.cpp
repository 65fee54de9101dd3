/*
 * Checks that the world positions and matrices of scene objects stay right after moves, turns,
 * scaling and changes of parent. Every case supplies one change as a function, and a single
 * parameterised test applies it to a tree whose poses have already been read. The changed tree's
 * parents and local values are then carried over to a second Runtime, and the two trees are
 * compared object by object. Local values and parents are thus the source of truth, and world
 * poses must follow from them alone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "engine/core/MathUtil.h"
#include "engine/core/Runtime.h"
#include "support/UiFixture.h"

namespace engine {
namespace {

// World poses are kept between reads. Each case reads every pose of a small tree (so that all of
// them are kept), changes the tree, and compares what the tree answers then with a copy of the
// final tree built afresh in another runtime, which has nothing kept yet: the answers must be the
// very same numbers.
//
// The tree: root > arm > hand > finger, and a separate "other" root.
struct Tree {
  // These are references to objects made through a Runtime, so that Runtime has to outlive the
  // Tree. The test declares it first for that reason.
  SceneObject& root;
  SceneObject& arm;
  SceneObject& hand;
  SceneObject& finger;
  SceneObject& other;
};

Tree Build(Runtime& rt) {
  SceneObject& root = rt.CreateObject("root");
  SceneObject& arm = rt.CreateObject("arm", &root);
  SceneObject& hand = rt.CreateObject("hand", &arm);
  SceneObject& finger = rt.CreateObject("finger", &hand);
  SceneObject& other = rt.CreateObject("other");
  root.SetLocalPosition({1, 2, 3});
  root.SetLocalEulerAngles({0, 30, 0});
  arm.SetLocalPosition({0, 1, 0});
  // The uneven scale sits above the turned hand, so the matrices of hand and finger contain shear.
  // A shortcut that only combined positions, rotations and scales would show up as a difference.
  arm.SetLocalScale({2, 1, 1});
  hand.SetLocalPosition({0.5f, 0, 0.25f});
  hand.SetLocalEulerAngles({10, 0, 20});
  finger.SetLocalPosition({0, 0, 1});
  other.SetLocalPosition({-4, 0, 0});
  other.SetLocalEulerAngles({0, 0, 45});
  return {root, arm, hand, finger, other};
}

// Reads both a position and an inverse matrix of all five objects, so that a later change finds
// something kept to make stale. The results are thrown away on purpose.
void ReadAll(const Tree& t) {
  for (const SceneObject* o : {&t.root, &t.arm, &t.hand, &t.finger, &t.other}) {
    (void)o->Position();
    (void)o->WorldToLocalMatrix();
  }
}

// The same names, parents and local values as `t`, built again.
Tree Copy(Runtime& rt, const Tree& t) {
  // Build supplies the objects and their names; its parents and local values are all replaced
  // below.
  Tree c = Build(rt);
  const SceneObject* originals[] = {&t.root, &t.arm, &t.hand, &t.finger, &t.other};
  SceneObject* copies[] = {&c.root, &c.arm, &c.hand, &c.finger, &c.other};
  // The loop below attaches copies but does not detach any. Without this step, the case that makes
  // the hand a root would leave its copy under the arm.
  for (SceneObject* copy : copies)
    copy->SetParent(nullptr, false);
  for (int i = 0; i < 5; ++i) {
    if (const SceneObject* parent = originals[i]->Parent()) {
      for (int j = 0; j < 5; ++j) {
        // Both arrays list the objects in the same order, so the index of the original parent is
        // also the index of the copied parent.
        if (originals[j] == parent)
          copies[i]->SetParent(copies[j], false);
      }
    }
    // Local values are written after the parent is settled, so they are the last word whatever
    // SetParent did to them. The rotation is carried over as it is stored, since a detour through
    // Euler angles could change its last digits.
    copies[i]->SetLocalPosition(originals[i]->LocalPosition());
    copies[i]->SetLocalRotation(originals[i]->LocalRotation());
    copies[i]->SetLocalScale(originals[i]->LocalScale());
  }
  return c;
}

// One change to the tree. The text in `what` serves both as the printed form of the case and as
// the source of its test name.
struct PoseCase {
  const char* what;
  std::function<void(Tree&)> change;
};

// GoogleTest finds this by argument-dependent lookup. Without it, a failing case would be printed
// as raw bytes.
void PrintTo(const PoseCase& c, std::ostream* os) {
  *os << c.what;
}

class WorldPoses : public ::testing::TestWithParam<PoseCase> {};

TEST_P(WorldPoses, AreThoseOfTheTreeBuiltAfresh) {
  Runtime rt;
  Tree t = Build(rt);
  // This must come before the change: with nothing kept, no stale value could be returned and the
  // test would prove nothing.
  ReadAll(t);
  GetParam().change(t);
  Runtime fresh;
  // The copy is made after the change, so it takes over the final parents and local values.
  const Tree c = Copy(fresh, t);
  const SceneObject* mine[] = {&t.root, &t.arm, &t.hand, &t.finger, &t.other};
  const SceneObject* theirs[] = {&c.root, &c.arm, &c.hand, &c.finger, &c.other};
  for (int i = 0; i < 5; ++i) {
    // Adds the object's name to a failure, since the checks below are the same for all five.
    SCOPED_TRACE(mine[i]->Name());
    EXPECT_EQ(mine[i]->LocalPosition(), theirs[i]->LocalPosition());
    EXPECT_EQ(mine[i]->Position(), theirs[i]->Position());
    EXPECT_EQ(mine[i]->LocalToWorldMatrix(), theirs[i]->LocalToWorldMatrix());
    EXPECT_EQ(mine[i]->WorldToLocalMatrix(), theirs[i]->WorldToLocalMatrix());
  }
}

// Changes to the root or arm must reach every object below them. SetParent with one argument keeps
// the world pose and so has to rewrite the local values; with false it keeps the local values and
// the world pose changes instead.
INSTANTIATE_TEST_SUITE_P(
    Changes, WorldPoses,
    ::testing::Values(PoseCase{"nothing", [](Tree&) {}},
                      PoseCase{"the root moved",
                               [](Tree& t) {
                                 t.root.SetLocalPosition({5, 0, -1});
                               }},
                      PoseCase{"the root turned",
                               [](Tree& t) {
                                 t.root.SetLocalEulerAngles({0, -60, 5});
                               }},
                      PoseCase{"the arm scaled",
                               [](Tree& t) {
                                 t.arm.SetLocalScale({1, 3, 0.5f});
                               }},
                      PoseCase{"the hand placed in world space",
                               [](Tree& t) {
                                 // A world position has to be turned into a local one through the
                                 // parent's pose, so this also depends on the arm and root being
                                 // up to date.
                                 t.hand.SetPosition({0, 0, 0});
                               }},
                      PoseCase{"the hand turned in world space",
                               [](Tree& t) {
                                 t.hand.SetRotation(EulerToQuat({0, 90, 0}));
                               }},
                      PoseCase{"the hand looking at a point",
                               [](Tree& t) {
                                 t.hand.LookAt({10, 0, 10});
                               }},
                      PoseCase{"the finger moved, then the root",
                               [](Tree& t) {
                                 // The read between the two changes makes the finger's pose
                                 // current again, so the move of the root has to make it stale a
                                 // second time.
                                 t.finger.SetLocalPosition({1, 1, 1});
                                 (void)t.finger.Position();
                                 t.root.SetLocalPosition({0, 0, 0});
                               }},
                      PoseCase{"the hand moved to the other root, keeping its world pose",
                               [](Tree& t) { t.hand.SetParent(&t.other); }},
                      PoseCase{"the hand moved to the other root, keeping its local pose",
                               [](Tree& t) { t.hand.SetParent(&t.other, false); }},
                      PoseCase{"the hand made a root", [](Tree& t) { t.hand.SetParent(nullptr); }},
                      PoseCase{"the other root moved below the finger, then the root moved",
                               [](Tree& t) {
                                 // This makes one chain of five objects. The other root's pose is
                                 // read through its new parent, and the turn of the root must then
                                 // reach it across that new link.
                                 t.other.SetParent(&t.finger);
                                 (void)t.other.Position();
                                 t.root.SetLocalEulerAngles({45, 0, 0});
                               }},
                      PoseCase{"the arm moved while the hand's pose was stale",
                               [](Tree& t) {
                                 // The first move already makes everything below the root stale.
                                 // The arm's own move must still count, even if marking stops
                                 // early at objects that are stale already.
                                 t.root.SetLocalPosition({0, 5, 0});
                                 t.arm.SetLocalPosition({0, 0, 7});
                               }}),
    [](const ::testing::TestParamInfo<PoseCase>& info) {
      // GoogleTest allows only letters, digits and underscores in these names, so the spaces,
      // commas and apostrophe in `what` cannot be used as they stand.
      return testing_support::CaseName(info.param.what);
    });

}  // namespace
}  // namespace engine
