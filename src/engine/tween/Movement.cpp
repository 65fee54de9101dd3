/*
 * Runs the tweens as coroutines over two shared loops: Timed for a single stretch after a delay,
 * Segmented for a list of steps. Both are templates over a channel, a small struct that reads,
 * writes and blends one value of a target, so position, scale, rotation and viewport share the
 * same timing. The public routine forms pick a channel and the cancel rule. Those that must read
 * the target first are coroutines themselves and await another form; the others hand back the
 * inner routine directly.
 */
#include "engine/tween/Movement.h"

#include "engine/core/MathUtil.h"
#include "engine/core/MissingReference.h"
#include "engine/tween/TweenClock.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {
using CancelPtr = std::shared_ptr<Movement::CancelEvent>;
using Callback = std::function<void()>;

// A null pointer means that the tween cannot be cancelled. The flag is polled, so a cancel takes
// effect at the next check and not at the moment it is set.
bool IsCancelled(const CancelPtr& cancel) {
  return cancel && cancel->Cancel();
}

// Looked up again at each access instead of being kept, so no reference to the component is held
// across frames.
RectTransform& AnchoredOf(SceneObject& object) {
  auto* rect = object.GetComponent<RectTransform>();
  if (!rect) {
    throw MissingReference(object.ToString() +
                           " has no RectTransform, so it cannot be moved by its anchored position.");
  }
  return *rect;
}

// Tells a missing list from an empty one: nullopt throws, an empty vector passes and gives no
// steps. The result refers into the argument, which must outlive it.
const std::vector<Movement::Segment>& Require(const Movement::Segments& segments) {
  if (!segments)
    throw MissingReference("The segment array of a movement is missing.");
  return *segments;
}

// A channel reads and writes one animated value of a target and says how to interpolate it.
// Every access goes through the Ref, so a target destroyed meanwhile throws at that step.
struct PositionChannel {
  using Value = glm::vec3;
  Ref<SceneObject> target;
  // Read and Write both follow this flag; mixing them would blend a world position with an
  // anchored one.
  bool useRectTransform = false;

  Value Read() const {
    return useRectTransform ? AnchoredOf(*target).AnchoredPosition3D() : target->Position();
  }
  void Write(const Value& value) const {
    if (useRectTransform) {
      AnchoredOf(*target).SetAnchoredPosition3D(value);
    } else {
      target->SetPosition(value);
    }
  }
  static Value Lerp(const Value& a, const Value& b, float t) { return LerpClamped(a, b, t); }
};

struct ScaleChannel {
  using Value = glm::vec3;
  Ref<SceneObject> target;

  Value Read() const { return target->LocalScale(); }
  void Write(const Value& value) const { target->SetLocalScale(value); }
  static Value Lerp(const Value& a, const Value& b, float t) { return LerpClamped(a, b, t); }
};

struct RotationChannel {
  using Value = glm::quat;
  Ref<SceneObject> target;

  Value Read() const { return target->LocalRotation(); }
  void Write(const Value& value) const { target->SetLocalRotation(value); }
  static Value Lerp(const Value& a, const Value& b, float t) { return NlerpClamped(a, b, t); }
};

// The blend is not clamped, which matters for a segment's Percent outside 0 to 1.
struct ViewportChannel {
  using Value = Rect;
  Ref<Camera> camera;

  Value Read() const { return camera->ViewportRect(); }
  void Write(const Value& value) const { camera->SetViewportRect(value); }
  static Value Lerp(const Value& a, const Value& b, float t) { return Movement::LerpRect(a, b, t); }
};

// Without cancelEndsEarly (a rotation whose clip does not loop) a cancel only suppresses the
// exact final write.
template <class Channel>
Routine Timed(Channel channel, typename Channel::Value to, float seconds, float delaySeconds,
              bool cancelEndsEarly, CancelPtr cancel, Callback actionFinished) {
  co_await WaitSeconds(delaySeconds);
  // Read after the delay, so a target moved in the meantime starts from where it is now and does
  // not jump back.
  const typename Channel::Value from = channel.Read();
  float t = 0.0f;
  for (;;) {
    // Checked before the write, so a tween that may end early leaves the target untouched once the
    // cancel is seen.
    if (cancelEndsEarly && IsCancelled(cancel))
      co_return;
    channel.Write(Channel::Lerp(from, to, t));
    co_await NextFrame();
    // Added after the wait, so it is the time of the frame now running. With seconds 1 and frames
    // of 0.4 s the loop writes at 0, 0.4 and 0.8; t then becomes 1.2 and the loop ends.
    t += tween::FrameTime() / seconds;
    if (tween::ReachedOne(t))
      break;
  }
  // The loop leaves before writing at t >= 1, so without this write the target would stop short of
  // its end, at 0.8 in the example above.
  if (!IsCancelled(cancel))
    channel.Write(to);
  if (actionFinished)
    actionFinished();
}

// With rotationRules, a cancel ends the tween early, and a pause takes its time, only when the
// segment's clip loops. Lerp clamps Percent for the vector and rotation channels and not for
// rectangles, as wanted.
template <class Channel>
Routine Segmented(Channel channel, typename Channel::Value from, typename Channel::Value to,
                  Movement::Segments segments, bool rotationRules, CancelPtr cancel,
                  Callback actionFinished) {
  // The list is a by-value parameter and lives in the coroutine's frame, so the reference stays
  // valid across the waits.
  for (const Movement::Segment& segment : Require(segments)) {
    const bool loops = segment.Clip() && segment.Clip()->Loop();
    // True for every segment of a move or scale; for a rotation it is decided anew by each
    // segment's own clip.
    const bool stopsAndWaits = !rotationRules || loops;
    if (segment.IsPause()) {
      if (stopsAndWaits)
        co_await WaitSeconds(segment.Seconds());
      // The flag is looked at once, after the wait, so a cancel during a long pause takes effect
      // only when the pause is over.
      if (IsCancelled(cancel))
        co_return;
      continue;
    }
    // Read from the target and not taken from the previous segment's end, so the motion stays
    // continuous if that end was not written or something else moved the target.
    const typename Channel::Value start = channel.Read();
    // Percent counts along the whole path. From 0 to 10, segments of 0.5 and 1 end at 5 and 10; a
    // segment of 0.2 after them would lead back to 2.
    const typename Channel::Value end = Channel::Lerp(from, to, segment.Percent());
    // Starts at 0 for each segment, so a frame's overshoot is dropped: 0.25 s at frames of 0.1 s
    // gives t 0.4, 0.8, 1.2 and so takes three frames, 0.3 s.
    float t = 0.0f;
    for (;;) {
      // A cancelled rotation without a looping clip passes this check, plays the segment out and
      // goes on to the next one.
      if (stopsAndWaits && IsCancelled(cancel))
        co_return;
      channel.Write(Channel::Lerp(start, end, t));
      co_await NextFrame();
      t += tween::FrameTime() / segment.Seconds();
      if (tween::ReachedOne(t))
        break;
    }
    // The next segment begins within this same frame.
    if (!IsCancelled(cancel))
      channel.Write(end);
  }
  if (actionFinished)
    actionFinished();
}

}  // namespace

Routine Movement::RotateBy(Ref<SceneObject> transform, glm::vec3 byAngles, float seconds, float delaySeconds,
                           std::optional<ClipInfo> clip, CancelPtr cancel, Callback actionFinished) {
  // Angles become a single end orientation, so whole turns are lost: adding 360 degrees to one
  // axis gives the orientation the target already has. It is fixed before the delay, while Timed
  // reads the start after it.
  const glm::quat to = EulerToQuat(transform->LocalEulerAngles() + byAngles);
  co_await Rotate(transform, to, seconds, delaySeconds, std::move(clip), std::move(cancel),
                  std::move(actionFinished));
}

Routine Movement::RotateBy(Ref<SceneObject> transform, glm::vec3 byAngles, Segments segments,
                           CancelPtr cancel, Callback actionFinished) {
  const glm::quat to = EulerToQuat(transform->LocalEulerAngles() + byAngles);
  co_await Rotate(transform, to, std::move(segments), std::move(cancel), std::move(actionFinished));
}

Routine Movement::Rotate(Ref<SceneObject> transform, glm::quat toAngle, Segments segments, CancelPtr cancel,
                         Callback actionFinished) {
  // Serves as the zero point for the segments' Percent.
  const glm::quat from = transform->LocalRotation();
  co_await Rotate(transform, from, toAngle, std::move(segments), std::move(cancel),
                  std::move(actionFinished));
}

// Not a coroutine: it only builds the Timed routine, so the target is not touched before that is
// started. Of the clip just the loop flag is passed on, as the permission to end early.
Routine Movement::Rotate(Ref<SceneObject> transform, glm::quat toAngle, float seconds, float delaySeconds,
                         std::optional<ClipInfo> clip, CancelPtr cancel, Callback actionFinished) {
  const bool loops = clip && clip->Loop();
  return Timed(RotationChannel{std::move(transform)}, toAngle, seconds, delaySeconds, loops,
               std::move(cancel), std::move(actionFinished));
}

// The true selects the rotation rules of Segmented; the move and scale forms pass false.
Routine Movement::Rotate(Ref<SceneObject> transform, glm::quat fromAngle, glm::quat toAngle,
                         Segments segments, CancelPtr cancel, Callback actionFinished) {
  return Segmented(RotationChannel{std::move(transform)}, fromAngle, toAngle, std::move(segments), true,
                   std::move(cancel), std::move(actionFinished));
}

void Movement::RotateBy(Ref<SceneObject> transform, glm::vec3 byAngles) {
  // The angles are added axis by axis before the conversion, which in general differs from
  // applying one rotation after the other.
  transform->SetLocalRotation(EulerToQuat(transform->LocalEulerAngles() + byAngles));
}

void Movement::Rotate(Ref<SceneObject> transform, glm::quat toAngle) {
  transform->SetLocalRotation(toAngle);
}

Routine Movement::Move(Ref<SceneObject> transform, glm::vec3 destination, Segments segments, CancelPtr cancel,
                       Callback actionFinished, bool useRectTransform) {
  // Reads through the same channel as the tween, so the start is in the same space as the
  // destination. The Ref is copied, since the next call needs it too.
  const glm::vec3 from = PositionChannel{transform, useRectTransform}.Read();
  co_await Move(transform, from, destination, std::move(segments), std::move(cancel),
                std::move(actionFinished), useRectTransform);
}

Routine Movement::Move(Ref<SceneObject> transform, glm::vec3 destination, float seconds, float delaySeconds,
                       CancelPtr cancel, Callback actionFinished, bool useRectTransform) {
  return Timed(PositionChannel{std::move(transform), useRectTransform}, destination, seconds, delaySeconds,
               true, std::move(cancel), std::move(actionFinished));
}

// The target is not placed at position first. It moves from where it stands, and position only
// helps to work out where each segment ends.
Routine Movement::Move(Ref<SceneObject> transform, glm::vec3 position, glm::vec3 destination,
                       Segments segments, CancelPtr cancel, Callback actionFinished, bool useRectTransform) {
  return Segmented(PositionChannel{std::move(transform), useRectTransform}, position, destination,
                   std::move(segments), false, std::move(cancel), std::move(actionFinished));
}

void Movement::Move(Ref<SceneObject> transform, glm::vec3 destination, bool useRectTransform) {
  PositionChannel{std::move(transform), useRectTransform}.Write(destination);
}

Routine Movement::Move(Ref<Camera> camera, Rect destination, Segments segments, CancelPtr cancel,
                       Callback actionFinished) {
  // Taken when the routine starts, so changes made to the viewport between the call and the start
  // are included.
  const Rect from = camera->ViewportRect();
  co_await Move(camera, from, destination, std::move(segments), std::move(cancel), std::move(actionFinished));
}

Routine Movement::Move(Ref<Camera> camera, Rect destination, float seconds, float delaySeconds,
                       CancelPtr cancel, Callback actionFinished) {
  return Timed(ViewportChannel{std::move(camera)}, destination, seconds, delaySeconds, true,
               std::move(cancel), std::move(actionFinished));
}

Routine Movement::Move(Ref<Camera> camera, Rect position, Rect destination, Segments segments,
                       CancelPtr cancel, Callback actionFinished) {
  return Segmented(ViewportChannel{std::move(camera)}, position, destination, std::move(segments), false,
                   std::move(cancel), std::move(actionFinished));
}

void Movement::Move(Ref<Camera> camera, Rect destination) {
  camera->SetViewportRect(destination);
}

Routine Movement::ScaleBy(Ref<SceneObject> transform, glm::vec3 byScale, float seconds, float delaySeconds,
                          CancelPtr cancel, Callback actionFinished) {
  // Based on the scale at the start: 2 times 1.5 gives 3. Started while another scale tween runs,
  // it multiplies the half-way value.
  const glm::vec3 to = transform->LocalScale() * byScale;
  co_await Scale(transform, to, seconds, delaySeconds, std::move(cancel), std::move(actionFinished));
}

Routine Movement::ScaleBy(Ref<SceneObject> transform, float byScale, float seconds, float delaySeconds,
                          CancelPtr cancel, Callback actionFinished) {
  // The explicit vector selects the component-wise overload; passing the float on would call this
  // one again.
  return ScaleBy(std::move(transform), glm::vec3(byScale), seconds, delaySeconds, std::move(cancel),
                 std::move(actionFinished));
}

Routine Movement::ScaleBy(Ref<SceneObject> transform, glm::vec3 byScale, Segments segments,
                          float delaySeconds, CancelPtr cancel, Callback actionFinished) {
  // Must come before the wait to fix the end. At scale 1 with byScale 2 the end is 2; if the scale
  // becomes 1.5 during the wait, a segment of Percent 0.5 ends at 1.75.
  const glm::vec3 to = transform->LocalScale() * byScale;
  co_await WaitSeconds(delaySeconds);
  co_await Scale(transform, to, std::move(segments), std::move(cancel), std::move(actionFinished));
}

Routine Movement::ScaleBy(Ref<SceneObject> transform, float byScale, Segments segments, float delaySeconds,
                          CancelPtr cancel, Callback actionFinished) {
  return ScaleBy(std::move(transform), glm::vec3(byScale), std::move(segments), delaySeconds,
                 std::move(cancel), std::move(actionFinished));
}

Routine Movement::Scale(Ref<SceneObject> transform, glm::vec3 toScale, Segments segments, CancelPtr cancel,
                        Callback actionFinished) {
  // In the delayed ScaleBy form this line runs after the wait, so the path begins at the scale
  // found then.
  const glm::vec3 from = transform->LocalScale();
  co_await Scale(transform, from, toScale, std::move(segments), std::move(cancel), std::move(actionFinished));
}

Routine Movement::Scale(Ref<SceneObject> transform, glm::vec3 toScale, float seconds, float delaySeconds,
                        CancelPtr cancel, Callback actionFinished) {
  return Timed(ScaleChannel{std::move(transform)}, toScale, seconds, delaySeconds, true, std::move(cancel),
               std::move(actionFinished));
}

// As with the moves, fromScale is not written to the target; it is the base for Percent.
Routine Movement::Scale(Ref<SceneObject> transform, glm::vec3 fromScale, glm::vec3 toScale, Segments segments,
                        CancelPtr cancel, Callback actionFinished) {
  return Segmented(ScaleChannel{std::move(transform)}, fromScale, toScale, std::move(segments), false,
                   std::move(cancel), std::move(actionFinished));
}

// Repeated calls compound: 0.5 twice leaves a quarter of the scale.
void Movement::Scale(Ref<SceneObject> transform, float byScale) {
  transform->SetLocalScale(transform->LocalScale() * byScale);
}

// Going from width 0.5 to 1 with t 1.2 gives 0.5 + 0.5 * 1.2 = 1.1, past the end.
Rect Movement::LerpRect(const Rect& rect1, const Rect& rect2, float t) {
  return Rect{rect1.x + (rect2.x - rect1.x) * t, rect1.y + (rect2.y - rect1.y) * t,
              rect1.width + (rect2.width - rect1.width) * t,
              rect1.height + (rect2.height - rect1.height) * t};
}

}  // namespace engine
