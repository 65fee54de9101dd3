#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Signal.h"

namespace engine {
struct Collision;
}

namespace bocce {

class AudioManager;
class Ball;

// What the match scene shows and plays when a ball does something: a ball that becomes the
// current ball brings up the play layout or the spectator layout, starts the local player's
// aiming and moves the camera, in that order; contacts and good throws make their sounds.
// Lives as long as the match scene, and so subscribes anew every round.
class MatchPresentation : public engine::Component {
 public:
  // Subscribed when the scene is built: the first ball of a later round is prepared as the
  // scene becomes active, before anything in it has started.
  void Awake() override;
  void OnDestroy() override;

  static void OnBallPrepared(Ball& ball);
  // Ball on ball or ball on ground, at the ball, as loud as the contact was hard; the little
  // ball's contacts are silent, and so is a ball against anything else.
  static void PlayBallCollision(AudioManager& audio, const Ball& ball, const engine::Collision& collision);

 private:
  static void OnBallCollided(Ball& ball, const engine::Collision& collision);
  static void OnBallCelebrate(Ball& ball);

  engine::ScopedConnection<Ball&> prepared_;
  engine::ScopedConnection<Ball&, const engine::Collision&> collided_;
  engine::ScopedConnection<Ball&> celebrate_;
};

}  // namespace bocce
