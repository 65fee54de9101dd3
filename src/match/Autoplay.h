#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Signal.h"

namespace bocce {

class Ball;

// Plays the local side by itself (`--autoplay`): the computer opponent's choice of aim point and
// throw kind, carried out through the same controls a person uses (the aim point, the HUD's lob
// toggle and throw button), so that whole matches run unattended. It also skips the intro.
class Autoplay : public engine::Component {
 public:
  // Game seconds it looks at the court before throwing.
  static constexpr double kThinkSeconds = 1.5;
  // Between the two presses of a 2D aim: the second sweep needs a moment.
  static constexpr double kSecondPressSeconds = 0.7;
  // After the scene starts, before the intro is skipped.
  static constexpr double kSkipIntroSeconds = 1.0;

  // Whether match scenes get an autoplayer (process-wide, set from the command line).
  static void SetEnabled(bool enabled);
  static bool Enabled();

  // Subscribed when the scene is built: the first ball of a later round is prepared as the
  // scene becomes active, before anything in it has started.
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnPrepared(Ball& ball);
  engine::Routine PlayTurn();
  engine::Routine SkipIntro();
  // Puts the chosen aim point and throw kind on the controls.
  void Choose();
  static void PressThrow();

  engine::ScopedConnection<Ball&> prepared_;
};

}  // namespace bocce
