#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Signal.h"
#include "match/Player.h"
#include "services/GameManager.h"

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

  // How the autoplayer plays (process-wide).
  enum class Style {
    // The computer's choice at the match's difficulty, put on the court's aim, which wanders
    // around it as it does for a person, and thrown after kThinkSeconds.
    Default,
    // The computer at `Level()`, exactly: a set drawn as the computer at that level gets one,
    // its choice and its set's spread, thrown at that point (the aim marker's wander plays no
    // part), as the computer throws its own side's balls.
    Computer,
    // A person-like player with the 3D aim (see PersonPlay).
    Person,
  };
  static void SetStyle(Style style, GameManager::Difficulty level = GameManager::Difficulty::Medium);
  static Style CurrentStyle();
  static GameManager::Difficulty Level();

  // The person-like player, stated. It chooses like the computer at Medium (which ball to lob
  // at, when), but where the computer adds its set's spread, the person makes its own errors:
  // - Drag: the point it drags the aim to lies off the point it wants by a normal error of
  //   kDragErrorBase + kDragErrorLateral x distance across the court and kDragErrorBase +
  //   kDragErrorDepth x distance along it (metres; distance from the throwing spot): depth is
  //   the harder to judge.
  // - Timing: it takes kPersonThinkMin to kPersonThinkMax seconds to aim, then watches the
  //   wandering marker and presses when it is within kPressTolerance of its point, kReaction
  //   seconds late (the marker moves on meanwhile); after kPersonGiveUp seconds of watching it
  //   presses wherever the marker is.
  // It uses no perks.
  static constexpr float kDragErrorBase = 0.03f;
  static constexpr float kDragErrorLateral = 0.01f;
  static constexpr float kDragErrorDepth = 0.02f;
  static constexpr double kPersonThinkMin = 1.5;
  static constexpr double kPersonThinkMax = 3.5;
  static constexpr float kPressTolerance = 0.1f;
  static constexpr double kReaction = 0.2;
  static constexpr double kPersonGiveUp = 5.0;

  // Restart presses of the host's autoplayer, for trials and the two-device test: each one
  // presses the HUD's restart button once, in the order given, counting from the start of the
  // match or from the restart before it.
  struct RestartAt {
    enum class When {
      // Half a second after the count-th ball of the match is put on the throwing spot (the
      // little ball is the first): in the middle of a round.
      Ball,
      // A second after round `count` is scored without a winner: in the wait before the next
      // round's reload.
      RoundWait,
    };
    When when = When::Ball;
    int count = 1;
  };
  // "ball:N" and "wait:N", separated by commas ("ball:5,wait:1"); nothing for a bad list.
  static std::optional<std::vector<RestartAt>> ParseRestarts(std::string_view text);
  static void SetRestarts(std::vector<RestartAt> restarts);
  // Presses made so far (process-wide).
  static int RestartsPressed();
  static constexpr double kRestartAfterBallSeconds = 0.5;
  static constexpr double kRestartInWaitSeconds = 1.0;

  // Subscribed when the scene is built: the first ball of a later round is prepared as the
  // scene becomes active, before anything in it has started.
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnPrepared(Ball& ball);
  void OnRoundScored(const Player::RoundReport& report);
  engine::Routine PressRestart(double afterSeconds);
  engine::Routine PlayTurn();
  engine::Routine PlayAsComputer();
  engine::Routine PlayAsPerson();
  engine::Routine SkipIntro();
  // Puts the chosen aim point and throw kind on the controls.
  void Choose();
  static void PressThrow();

  engine::ScopedConnection<Ball&> prepared_;
  engine::ScopedConnection<const Player::RoundReport&> roundScored_;
};

}  // namespace bocce
