#pragma once

#include <cmath>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Rect.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"

namespace engine {

// Tweens of a scene object's world position, a UI element's anchored position, a local rotation,
// a local scale, or a camera's viewport rectangle, over game time.
//
// A routine form does nothing until it is started on a component (Component::StartRoutine). It is
// then stepped once per frame in the frame's routine phase and advances by that frame's scaled
// time, so slow motion stretches it and a time scale of 0 freezes it. Stopping the host's
// routines leaves the value where it stands. Reaching a destroyed target throws MissingReference
// at that step; the scheduler logs it and ends the routine.
//
// Timed forms: wait delaySeconds (always at least until the next frame, also for 0); read the
// start value; then each frame: if cancelled, end without callback; write the value at fraction
// t; wait a frame; add frameTime / seconds to t; once t reaches 1, write the end value exactly
// (skipped when cancelled), call actionFinished (also when cancelled) and end. The first frame
// after the wait therefore shows the start value, and the last one the end value.
//
// Segmented forms take the segments in order. A moving segment goes, the same way, from the
// value the target holds when it begins to its Percent of the way from `from` to `to` (Percent
// clamped to [0, 1] except for rectangles), and the next segment begins in the same frame. A
// pause segment waits its Seconds, then ends the routine without callback if cancelled.
// actionFinished comes after the last segment, cancelled or not; an empty list calls it at once.
//
// Rotations differ: a cancel ends them early only when the clip of the tween (of the current
// segment, for the segmented form) loops; without one they run to the end of the tween or segment
// and only the exact final write is skipped. Their pause segments take time only with a looping
// clip; any other pause just ends the routine if cancelled.
//
// Wrapper forms read their start or end value when started, before any delay, then run the
// inner form as a nested routine with the same cancel and actionFinished, and end with it.
//
// At-once forms set the value now and throw MissingReference for a destroyed target.
class Movement {
 public:
  // A sound to accompany a segment or a timed rotation. The tweens play nothing: the rotations
  // read Loop() and the rest is for whoever plays the sound.
  class ClipInfo {
   public:
    // A clip parsed from a segment text without brackets has no name (nullopt); "[]" gives "".
    explicit ClipInfo(std::optional<std::string> name = std::nullopt, bool loop = false, float volume = 1.0f,
                      float startTime = 0.0f)
        : name_(std::move(name)), loop_(loop), volume_(volume), startTime_(startTime) {}

    const std::optional<std::string>& Name() const { return name_; }
    bool Loop() const { return loop_; }
    float Volume() const { return volume_; }
    float StartTime() const { return startTime_; }

   private:
    std::optional<std::string> name_;
    bool loop_;
    float volume_;
    float startTime_;
  };

  // One step of a segmented tween: where along the whole from-to path it ends (0 = from,
  // 1 = to; not a share of the remaining way) and how many seconds it takes. A NaN Percent
  // marks a pause that only waits Seconds.
  class Segment {
   public:
    Segment(float percent, float seconds, std::optional<ClipInfo> clip = std::nullopt)
        : percent_(percent), seconds_(seconds), clip_(std::move(clip)) {}
    // A pause segment.
    explicit Segment(float seconds, std::optional<ClipInfo> clip = std::nullopt)
        : Segment(std::numeric_limits<float>::quiet_NaN(), seconds, std::move(clip)) {}

    float Percent() const { return percent_; }
    float Seconds() const { return seconds_; }
    const std::optional<ClipInfo>& Clip() const { return clip_; }
    bool IsPause() const { return std::isnan(percent_); }

    // One segment per text, in order. A text is an optional percent and a comma, the seconds,
    // and an optional clip in square brackets: "0.5,2", "3", "1, 0.2 [tick, true, 0.8, 0]".
    // The clip's pieces are its name, Loop (true or false in any letter case), Volume and
    // StartTime; every parsed segment gets a clip, with no name when there are no brackets.
    // Numbers are read with a '.' decimal point whatever the process locale, and may have
    // white space around them. Throws std::invalid_argument for the first malformed text.
    static std::vector<Segment> Create(const std::vector<std::string>& values);

   private:
    float percent_;
    float seconds_;
    std::optional<ClipInfo> clip_;
  };

  // A flag that stops every routine that was given it. Owners set it and, to animate again,
  // make a new one instead of clearing it, so old routines stay stopped.
  class CancelEvent {
   public:
    bool Cancel() const { return cancel_; }
    void SetCancel(bool cancel) { cancel_ = cancel; }

   private:
    bool cancel_ = false;
  };

  // A segment list a routine runs. std::nullopt stands for a list the caller does not have (a
  // field a scene left unset): the routine throws MissingReference at the step that reads it.
  // Write an empty list as std::vector<Segment>{}; a bare {} would be nullopt.
  using Segments = std::optional<std::vector<Segment>>;

  Movement() = delete;

  // Rotations (local rotation).
  [[nodiscard]] static Routine RotateBy(Ref<SceneObject> transform, glm::vec3 byAngles, float seconds,
                                        float delaySeconds, std::optional<ClipInfo> clip = std::nullopt,
                                        std::shared_ptr<CancelEvent> cancel = nullptr,
                                        std::function<void()> actionFinished = nullptr);
  [[nodiscard]] static Routine RotateBy(Ref<SceneObject> transform, glm::vec3 byAngles, Segments segments,
                                        std::shared_ptr<CancelEvent> cancel = nullptr,
                                        std::function<void()> actionFinished = nullptr);
  [[nodiscard]] static Routine Rotate(Ref<SceneObject> transform, glm::quat toAngle, Segments segments,
                                      std::shared_ptr<CancelEvent> cancel = nullptr,
                                      std::function<void()> actionFinished = nullptr);
  [[nodiscard]] static Routine Rotate(Ref<SceneObject> transform, glm::quat toAngle, float seconds,
                                      float delaySeconds, std::optional<ClipInfo> clip = std::nullopt,
                                      std::shared_ptr<CancelEvent> cancel = nullptr,
                                      std::function<void()> actionFinished = nullptr);
  [[nodiscard]] static Routine Rotate(Ref<SceneObject> transform, glm::quat fromAngle, glm::quat toAngle,
                                      Segments segments, std::shared_ptr<CancelEvent> cancel = nullptr,
                                      std::function<void()> actionFinished = nullptr);
  // Euler angles in degrees, added to the current local ones.
  static void RotateBy(Ref<SceneObject> transform, glm::vec3 byAngles);
  static void Rotate(Ref<SceneObject> transform, glm::quat toAngle);

  // Positions: the world position, or with useRectTransform the anchored 3D position of a UI
  // element; on an object without a RectTransform that throws MissingReference at the first
  // access.
  [[nodiscard]] static Routine Move(Ref<SceneObject> transform, glm::vec3 destination, Segments segments,
                                    std::shared_ptr<CancelEvent> cancel = nullptr,
                                    std::function<void()> actionFinished = nullptr,
                                    bool useRectTransform = false);
  [[nodiscard]] static Routine Move(Ref<SceneObject> transform, glm::vec3 destination, float seconds,
                                    float delaySeconds, std::shared_ptr<CancelEvent> cancel = nullptr,
                                    std::function<void()> actionFinished = nullptr,
                                    bool useRectTransform = false);
  [[nodiscard]] static Routine Move(Ref<SceneObject> transform, glm::vec3 position, glm::vec3 destination,
                                    Segments segments, std::shared_ptr<CancelEvent> cancel = nullptr,
                                    std::function<void()> actionFinished = nullptr,
                                    bool useRectTransform = false);
  static void Move(Ref<SceneObject> transform, glm::vec3 destination, bool useRectTransform = false);

  // Camera viewport rectangles (normalised); never clamped, so segments may overshoot.
  [[nodiscard]] static Routine Move(Ref<Camera> camera, Rect destination, Segments segments,
                                    std::shared_ptr<CancelEvent> cancel = nullptr,
                                    std::function<void()> actionFinished = nullptr);
  [[nodiscard]] static Routine Move(Ref<Camera> camera, Rect destination, float seconds, float delaySeconds,
                                    std::shared_ptr<CancelEvent> cancel = nullptr,
                                    std::function<void()> actionFinished = nullptr);
  [[nodiscard]] static Routine Move(Ref<Camera> camera, Rect position, Rect destination, Segments segments,
                                    std::shared_ptr<CancelEvent> cancel = nullptr,
                                    std::function<void()> actionFinished = nullptr);
  static void Move(Ref<Camera> camera, Rect destination);

  // Scales (local scale). The ScaleBy forms fix the end scale (current scale times byScale,
  // component-wise) when started; the segmented ones then wait delaySeconds (at least a frame)
  // and start from the scale found after the wait.
  [[nodiscard]] static Routine ScaleBy(Ref<SceneObject> transform, glm::vec3 byScale, float seconds,
                                       float delaySeconds, std::shared_ptr<CancelEvent> cancel = nullptr,
                                       std::function<void()> actionFinished = nullptr);
  [[nodiscard]] static Routine ScaleBy(Ref<SceneObject> transform, float byScale, float seconds,
                                       float delaySeconds, std::shared_ptr<CancelEvent> cancel = nullptr,
                                       std::function<void()> actionFinished = nullptr);
  [[nodiscard]] static Routine ScaleBy(Ref<SceneObject> transform, glm::vec3 byScale, Segments segments,
                                       float delaySeconds, std::shared_ptr<CancelEvent> cancel = nullptr,
                                       std::function<void()> actionFinished = nullptr);
  [[nodiscard]] static Routine ScaleBy(Ref<SceneObject> transform, float byScale, Segments segments,
                                       float delaySeconds, std::shared_ptr<CancelEvent> cancel = nullptr,
                                       std::function<void()> actionFinished = nullptr);
  [[nodiscard]] static Routine Scale(Ref<SceneObject> transform, glm::vec3 toScale, Segments segments,
                                     std::shared_ptr<CancelEvent> cancel = nullptr,
                                     std::function<void()> actionFinished = nullptr);
  [[nodiscard]] static Routine Scale(Ref<SceneObject> transform, glm::vec3 toScale, float seconds,
                                     float delaySeconds, std::shared_ptr<CancelEvent> cancel = nullptr,
                                     std::function<void()> actionFinished = nullptr);
  [[nodiscard]] static Routine Scale(Ref<SceneObject> transform, glm::vec3 fromScale, glm::vec3 toScale,
                                     Segments segments, std::shared_ptr<CancelEvent> cancel = nullptr,
                                     std::function<void()> actionFinished = nullptr);
  // Multiplies the local scale by byScale (a multiplication, despite the name).
  static void Scale(Ref<SceneObject> transform, float byScale);

  // rect1 + t * (rect2 - rect1) for x, y, width and height; t is not clamped.
  static Rect LerpRect(const Rect& rect1, const Rect& rect2, float t);
};

}  // namespace engine
