/*
 * Turns ball notifications into layout, camera and sound changes. Awake connects three static
 * handlers to the shared Ball events and OnDestroy drops them. The handlers look up the HUD,
 * player, camera and audio at each event and skip whichever is absent, so they also work in a
 * scene without them.
 */
#include "match/MatchPresentation.h"

#include <glm/geometric.hpp>

#include "engine/core/SceneObject.h"
#include "engine/physics/Collision.h"
#include "match/Ball.h"
#include "match/Player.h"
#include "match/hud/CameraPlayStateController.h"
#include "match/hud/HUD.h"
#include "services/AudioManager.h"

namespace bocce {

void MatchPresentation::Awake() {
  Ball::Events& events = Ball::Notifications();
  prepared_ = engine::ScopedConnection<Ball&>(events.prepared, &MatchPresentation::OnBallPrepared);
  collided_ = engine::ScopedConnection<Ball&, const engine::Collision&>(events.collided,
                                                                        &MatchPresentation::OnBallCollided);
  celebrate_ = engine::ScopedConnection<Ball&>(events.celebrate, &MatchPresentation::OnBallCelebrate);
}

void MatchPresentation::OnDestroy() {
  // Assigning an empty connection releases the old one, so a destroyed scene's handlers don't run
  // beside those of the next.
  prepared_ = {};
  collided_ = {};
  celebrate_ = {};
}

void MatchPresentation::OnBallPrepared(Ball& ball) {
  const bool mine = ball.IsMyBall();
  if (HUD* hud = HUD::Instance()) {
    if (mine) {
      hud->Play();
    } else {
      hud->Spectate(false);
    }
  }
  // Runs for an opponent's ball too; `mine` selects only the layout and the camera state.
  if (Player* local = Player::Local())
    local->StartAim();
  if (CameraPlayStateController* camera = CameraPlayStateController::Instance()) {
    camera->ChangeState(
        mine ? CameraPlayStateController::State::Throw : CameraPlayStateController::State::Spectate, true);
  }
}

void MatchPresentation::OnBallCollided(Ball& ball, const engine::Collision& collision) {
  if (AudioManager* audio = AudioManager::Instance())
    PlayBallCollision(*audio, ball, collision);
}

void MatchPresentation::PlayBallCollision(AudioManager& audio, const Ball& ball,
                                          const engine::Collision& collision) {
  const float speed = glm::length(collision.relativeVelocity);
  if (collision.CompareTag("Ball")) {
    const engine::SceneObject* other = collision.object.Get();
    const Ball* otherBall = other ? other->GetComponent<Ball>() : nullptr;
    // Either ball may be the little one, so both are checked. An object tagged "Ball" without a
    // Ball component counts as a regular ball and is heard.
    if (ball.IsLittleBall() || (otherBall && otherBall->IsLittleBall()))
      return;
    audio.PlayBallOnBall(ball.Position(), speed);
  } else if (collision.CompareTag("PlayGround") || collision.CompareTag("Out")) {
    if (ball.IsLittleBall())
      return;
    audio.PlayBallOnGround(ball.Position(), speed);
  }
}

void MatchPresentation::OnBallCelebrate(Ball& /*ball*/) {
  if (AudioManager* audio = AudioManager::Instance())
    audio->PlayCelebrating();
}

}  // namespace bocce
