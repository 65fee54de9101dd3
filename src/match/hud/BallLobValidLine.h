#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Signal.h"

namespace bocce {

class Ball;

// The mark on the ground just in front of a ball (toward the thrower) that shows the aiming
// player where a lob lands on it. The ball's synchronised draw flag switches it: the component
// listens to the ball's lob-valid-line notification and shows or hides the mark. In the tutorial
// the mark's "TutorialMark" part is shown too and pulses green while the mark is up.
//
// The mark is a copy of the template `markTemplate`, made at start at the world origin and
// turned half round about y; it is a root object (so a turned map does not turn it again) and
// goes when the ball goes.
class BallLobValidLine : public engine::Component {
 public:
  // The mark sits on the ground, this far toward +z from the ball's centre: at the ball's front.
  static constexpr float kMarkHeight = 0.005f;
  static constexpr float kMarkAhead = 0.05f;
  // The tutorial pulse: transparent to 70 % green and back, 1 s each way.
  static constexpr float kPulseSeconds = 1.0f;

  // Set before Start.
  std::string markTemplate;

  void Show();
  void Hide();

  // The copy of the template, and its "TutorialMark" part (null when the template has none).
  engine::SceneObject* Mark() const { return mark_.Get(); }
  engine::SceneObject* TutorialMark() const { return tutorialMark_.Get(); }
  bool Pulsing() const { return IsRoutineRunning(pulseRoutine_); }

  void Start() override;
  void OnDestroy() override;

 private:
  void SetShown(bool shown);
  void StartPulse();
  void StopPulse();

  engine::Ref<engine::SceneObject> mark_;
  engine::Ref<engine::SceneObject> tutorialMark_;
  engine::RoutineHandle pulseRoutine_;
  engine::ScopedConnection<Ball&, bool> lobValidLine_;
};

}  // namespace bocce
