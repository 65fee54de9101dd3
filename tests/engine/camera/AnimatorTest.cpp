/*
 * Drives an Animator through a fixture runtime in fixed steps and checks clip time, the pose
 * written to the objects, and the Finished signal. The fixture builds a bag with a child lid, puts
 * the animator on the bag and collects finished state names in a list. A test registers clips as
 * states, plays one, steps the runtime and compares the result with hand-computed values. Poses
 * are also checked straight after Play or SetTime, with no step between, because those calls apply
 * the pose themselves.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/camera/Animator.h"
#include "engine/core/MathUtil.h"
#include "support/RuntimeFixture.h"

namespace {

using engine::Animator;
using engine::SceneObject;
using engine::TransformClip;
using engine::TransformTrack;

// Compares axis by axis, so a failure tells which component is off. The failure is reported at
// these lines, not at the caller's.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A 2 s move of the object from the origin to z = 10, and a lid that opens 90 degrees in 1 s.
std::shared_ptr<TransformClip> Move(TransformClip::Wrap wrap = TransformClip::Wrap::Once) {
  // The clip gets no explicit length: its 2 s come from the last key. A track requested without a
  // name drives the animator's own object, here the bag.
  auto clip = std::make_shared<TransformClip>("Move", wrap);
  clip->Track().AddPosition(0, {0, 0, 0}).AddPosition(2, {0, 0, 10});
  return clip;
}

class AnimatorTest : public testing_support::RuntimeFixture {
 protected:
  // The members below are already built when this body runs, so the signal can be connected here.
  // Their declaration order matters: the lid takes the bag as its parent, and the animator is
  // added to the bag.
  AnimatorTest() {
    animator.Finished.Connect([this](const std::string& state) { finished.push_back(state); });
  }
  SceneObject& bag = rt.CreateObject("Bag");
  SceneObject& lid = rt.CreateObject("Lid", &bag);
  Animator& animator = bag.AddComponent<Animator>();
  std::vector<std::string> finished;
};

TEST_F(AnimatorTest, AOnceClipPlaysToItsEndReportingNormalisedTime) {
  animator.AddState("ShowBalls", Move());
  ASSERT_TRUE(animator.Play("ShowBalls"));
  EXPECT_EQ(animator.CurrentState(), "ShowBalls");
  EXPECT_FLOAT_EQ(animator.Length(), 2.0f);
  // Four steps of 0.25 s make 1 s of a 2 s clip: normalised time 1 / 2 = 0.5 and z = 5.
  for (int i = 0; i < 4; ++i)
    rt.Step(0.25);
  EXPECT_FLOAT_EQ(animator.NormalizedTime(), 0.5f);
  EXPECT_FLOAT_EQ(animator.Time(), 1.0f);
  ExpectNear(bag.LocalPosition(), {0, 0, 5});
  EXPECT_TRUE(animator.IsPlaying());
  EXPECT_TRUE(finished.empty());

  // The eighth step lands on 2 s. The end pose is compared without a tolerance, so the last key
  // has to be applied as it stands.
  for (int i = 0; i < 4; ++i)
    rt.Step(0.25);
  EXPECT_FLOAT_EQ(animator.NormalizedTime(), 1.0f);
  EXPECT_FALSE(animator.IsPlaying());
  EXPECT_EQ(finished, std::vector<std::string>{"ShowBalls"});
  EXPECT_EQ(bag.LocalPosition(), glm::vec3(0, 0, 10)) << "the end pose exactly";

  // Another second after the end must neither advance the time nor emit Finished again.
  for (int i = 0; i < 4; ++i)
    rt.Step(0.25);
  EXPECT_FLOAT_EQ(animator.NormalizedTime(), 1.0f);
  EXPECT_EQ(finished.size(), 1u) << "finishes once";
}

TEST_F(AnimatorTest, ALoopCountsItsRounds) {
  animator.AddState("Idle", Move(TransformClip::Wrap::Loop));
  animator.Play("Idle");
  for (int i = 0; i < 10; ++i)
    rt.Step(0.25);  // 2.5 s of a 2 s clip
  // Normalised time keeps counting whole rounds, 2.5 / 2 = 1.25, while Time wraps into the clip:
  // 2.5 - 2 = 0.5 s, where z is 10 * 0.5 / 2 = 2.5.
  EXPECT_FLOAT_EQ(animator.NormalizedTime(), 1.25f);
  EXPECT_FLOAT_EQ(animator.Time(), 0.5f);
  ExpectNear(bag.LocalPosition(), {0, 0, 2.5f});
  EXPECT_TRUE(animator.IsPlaying());
  EXPECT_TRUE(finished.empty());
}

TEST_F(AnimatorTest, PlayingBackwardsFromTheEndClosesLikeTheBag) {
  auto take = std::make_shared<TransformClip>("Default Take");
  // The track name selects the child object to move. The last key at 1 s gives the clip its
  // length.
  take->Track("Lid").AddEulerAngles(0, {0, 0, 0}).AddEulerAngles(1, {-90, 0, 0});
  animator.AddState("Default Take", take);

  // Open without animation: the open pose at once.
  animator.Play("Default Take");
  // Stopping first keeps the clip from advancing; SetTime then poses the lid with no frame
  // stepped. The checks take the absolute dot product because q and -q are the same rotation.
  animator.Stop();
  animator.SetTime(animator.Length());
  EXPECT_NEAR(std::abs(glm::dot(lid.LocalRotation(), engine::EulerToQuat({-90, 0, 0}))), 1.0f, 1e-6f);

  // Close with animation: backwards from the open pose.
  animator.SetSpeed(-1);
  // Play without a name goes on from the current time instead of restarting. At speed -1, two
  // steps of 0.25 s bring the clip from 1 s to 0.5 s, which is -45 degrees.
  animator.Play();
  for (int i = 0; i < 2; ++i)
    rt.Step(0.25);
  EXPECT_FLOAT_EQ(animator.NormalizedTime(), 0.5f);
  EXPECT_NEAR(std::abs(glm::dot(lid.LocalRotation(), engine::EulerToQuat({-45, 0, 0}))), 1.0f, 1e-6f);
  // Backwards, time 0 is the end: the clip stops there and reports Finished. The list holds a
  // single entry, so the earlier Stop emitted nothing.
  for (int i = 0; i < 2; ++i)
    rt.Step(0.25);
  EXPECT_FALSE(animator.IsPlaying());
  EXPECT_EQ(animator.NormalizedTime(), 0.0f);
  EXPECT_NEAR(std::abs(glm::dot(lid.LocalRotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-6f);
  EXPECT_EQ(finished, std::vector<std::string>{"Default Take"});
  EXPECT_EQ(bag.LocalRotation(), glm::quat(1, 0, 0, 0)) << "the track moved only the lid";
}

TEST_F(AnimatorTest, SpeedsMultiplyAndFollowGameTime) {
  animator.AddState("Fast", Move(), 2.0f);
  // Set before Play, and Play has to keep it. The state's own speed of 2 times 0.5 gives 1, so
  // clip time equals game time: 4 * 0.25 * 0.5 = 0.5 s.
  animator.SetSpeed(0.5f);
  animator.Play("Fast");
  rt.Clock().SetTimeScale(0.5f);
  for (int i = 0; i < 4; ++i)
    rt.Step(0.25);  // 0.5 s of game time at 2 x 0.5
  EXPECT_FLOAT_EQ(animator.Time(), 0.5f);
  rt.Clock().SetTimeScale(0.0f);
  rt.Step(0.25);
  EXPECT_FLOAT_EQ(animator.Time(), 0.5f);
}

TEST_F(AnimatorTest, InterpolationModes) {
  struct Case {
    const char* name;
    TransformTrack::Interpolation mode;
    float zAtQuarter;  // of a 0 -> 10 move between two keys
  };
  for (const Case c : {Case{"linear", TransformTrack::Interpolation::Linear, 2.5f},
                       Case{"smooth", TransformTrack::Interpolation::Smooth, 1.5625f},
                       Case{"step", TransformTrack::Interpolation::Step, 0.0f}}) {
    SCOPED_TRACE(c.name);
    auto clip = Move();
    clip->Track().SetMode(c.mode);
    // Adding a state under the same name replaces its clip, which lets the three modes share one
    // name.
    animator.AddState("Look", clip);
    // The second argument is a normalised start time: 0.25 of 2 s is 0.5 s. Smooth gives 3t² - 2t³
    // = 0.15625 at t = 0.25, so z = 1.5625; step still holds the first key.
    animator.Play("Look", 0.25f);
    EXPECT_NEAR(bag.LocalPosition().z, c.zAtQuarter, 1e-5f);
  }
}

TEST_F(AnimatorTest, KeysHoldBeforeTheFirstAndAfterTheLastAndChannelsAreIndependent) {
  auto clip = std::make_shared<TransformClip>("Purchase");
  clip->Track().AddPosition(1, {1, 0, 0}).AddPosition(3, {3, 0, 0}).AddScale(2, {2, 2, 2});
  // The last key is at 3 s, so this adds a second in which the last pose holds, and time 4 is
  // normalised time 4 / 4 = 1.
  clip->SetLength(4);
  // A rotation other than identity shows whether the clip writes a channel that has no keys.
  bag.SetLocalRotation(engine::EulerToQuat({0, 30, 0}));
  animator.AddState("Purchase", clip);
  animator.Play("Purchase", 0.0f);
  ExpectNear(bag.LocalPosition(), {1, 0, 0});
  ExpectNear(bag.LocalScale(), {2, 2, 2});
  // Halfway between the position keys at 1 s and 3 s, so x = 2.
  animator.SetTime(2.0f);
  ExpectNear(bag.LocalPosition(), {2, 0, 0});
  animator.SetTime(4.0f);
  ExpectNear(bag.LocalPosition(), {3, 0, 0});
  EXPECT_NEAR(std::abs(glm::dot(bag.LocalRotation(), engine::EulerToQuat({0, 30, 0}))), 1.0f, 1e-6f)
      << "rotation has no keys and is left alone";
  EXPECT_FLOAT_EQ(animator.NormalizedTime(), 1.0f);
}

// Plays "Move" on its animator in its first Update.
class Player : public engine::Component {
 public:
  Animator* animator = nullptr;
  bool played = false;
  void Update() override {
    // The flag takes Play's result, so a refused Play would be tried again in the next frame.
    if (!played && animator)
      played = animator->Play("Move");
  }
};

TEST_F(AnimatorTest, APlayDuringAFrameShowsTheStartPoseThatFrameWhicheverUpdatesFirst) {
  // The fixture's animator updates before this player; the second animator after its player.
  animator.AddState("Move", Move());
  // Creation order decides update order here, so the objects must be created in this sequence.
  auto& late = rt.CreateObject("Late Player").AddComponent<Player>();
  late.animator = &animator;
  auto& early = rt.CreateObject("Early Player").AddComponent<Player>();
  auto& second = rt.CreateObject("Second").AddComponent<Animator>();
  second.AddState("Move", Move());
  early.animator = &second;

  // The second animator updates after its Play in the same frame, and would already show 0.25 s if
  // it counted that frame.
  rt.Step(0.25);
  EXPECT_FLOAT_EQ(animator.Time(), 0.0f);
  EXPECT_FLOAT_EQ(second.Time(), 0.0f);
  rt.Step(0.25);
  EXPECT_FLOAT_EQ(animator.Time(), 0.25f);
  EXPECT_FLOAT_EQ(second.Time(), 0.25f);

  // Between frames: the next frame advances.
  animator.Play("Move");
  // The restart goes back to 0 and this whole frame counts, giving 0.25 s; without the restart it
  // would be 0.5 s.
  rt.Step(0.25);
  EXPECT_FLOAT_EQ(animator.Time(), 0.25f);
}

TEST_F(AnimatorTest, RefusesUnknownStatesAndReportsMissingTracksOnce) {
  animator.AddState("Look", Move());
  animator.Play("Look");
  EXPECT_FALSE(animator.Play("ShowBall"));
  EXPECT_EQ(animator.CurrentState(), "Look");
  EXPECT_TRUE(log.Contains("Animator state 'ShowBall' is not a state of Bag (SceneObject)"));

  auto clip = std::make_shared<TransformClip>("Broken");
  // The bag's only child is the lid, so this track finds no object. The bag's own track must play
  // regardless.
  clip->Track("Handle").AddPosition(0, {0, 1, 0}).AddPosition(1, {0, 2, 0});
  clip->Track().AddPosition(0, {0, 0, 0}).AddPosition(1, {5, 0, 0});
  animator.AddState("Broken", clip);
  animator.Play("Broken");
  for (int i = 0; i < 4; ++i)
    rt.Step(0.25);
  ExpectNear(bag.LocalPosition(), {5, 0, 0});
  std::size_t reports = 0;
  // Four frames met the missing object; counting the log entries proves it was not reported in
  // each of them.
  for (const auto& e : log.Entries())
    reports += e.text.find("Track 'Handle'") != std::string::npos ? 1 : 0;
  EXPECT_EQ(reports, 1u);
}

TEST_F(AnimatorTest, TheDefaultStatePlaysWhenTheAnimatorStarts) {
  auto& other = rt.CreateObject("Camera").AddComponent<Animator>();
  other.AddState("Look", Move());
  other.AddState("ShowBalls", Move());
  // The second state is chosen, so playing simply the first one added would fail the test.
  other.SetDefaultState("ShowBalls");
  rt.Step(0.25);
  EXPECT_EQ(other.CurrentState(), "ShowBalls");
  EXPECT_TRUE(other.IsPlaying());
  EXPECT_FLOAT_EQ(other.Time(), 0.0f) << "started in this frame's Start, before Update";
}

TEST_F(AnimatorTest, AClipOfNoLengthFinishesOnItsFirstUpdate) {
  auto clip = std::make_shared<TransformClip>("Snap");
  // A single key at 0 s makes the clip's length 0, so normalised time cannot be a plain division:
  // it reads 0 until the first update and 1 after it.
  clip->Track().AddPosition(0, {0, 3, 0});
  animator.AddState("Snap", clip);
  animator.Play("Snap");
  EXPECT_EQ(bag.LocalPosition(), glm::vec3(0, 3, 0));
  EXPECT_EQ(animator.NormalizedTime(), 0.0f);
  rt.Step(0.1);
  EXPECT_FALSE(animator.IsPlaying());
  EXPECT_EQ(animator.NormalizedTime(), 1.0f);
  EXPECT_EQ(finished, std::vector<std::string>{"Snap"});
}

}  // namespace
