#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Signal.h"

namespace bocce {

class Ball;

// Plays a replay's throws in the match scene (`bocce --replay FILE`): in place of the person's
// aiming and the computer's choice, each ball put on the throwing spot is thrown as the
// recording has it, after as many physics steps as it waited then. It skips the intro as the
// autoplayer does. A ball the recording does not expect next (another side, or no throw left)
// ends the playback there: MatchRecorder notes where.
class ReplayDriver : public engine::Component {
 public:
  // After the scene starts, before the intro is skipped.
  static constexpr double kSkipIntroSeconds = 1.0;

  void Awake() override;
  void OnDestroy() override;

 private:
  void OnPrepared(Ball& ball);
  engine::Routine ThrowWhenDue(double preparedAt);
  engine::Routine SkipIntro();

  engine::ScopedConnection<Ball&> prepared_;
};

}  // namespace bocce
