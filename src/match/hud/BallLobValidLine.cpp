/*
 * Shows or hides a mark on the ground in step with one ball's flag. Start builds the mark, hides
 * it and subscribes to a notification that all balls share; from then on SetShown passes each
 * change for its own ball to Show or Hide. Show places the mark afresh and, in the tutorial,
 * starts a colour pulse that Hide stops again. Before Start, or when the template could not be
 * built, Show does nothing.
 */
#include "match/hud/BallLobValidLine.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Color.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Fader.h"
#include "engine/ui/Extensions.h"
#include "match/Ball.h"
#include "services/GameManager.h"

namespace bocce {
namespace {

constexpr const char* kTutorialMarkName = "TutorialMark";
constexpr engine::Color kPulseFrom{0.0f, 1.0f, 0.0f, 0.0f};
constexpr engine::Color kPulseTo{0.0f, 1.0f, 0.0f, 0.7f};

bool InTutorial() {
  const GameManager* gm = GameManager::Instance();
  return gm && gm->IsTutorial();
}

}  // namespace

void BallLobValidLine::Start() {
  const glm::quat halfTurn = glm::angleAxis(glm::pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f));
  engine::SceneObject* copy = World().Instantiate(markTemplate, glm::vec3(0.0f), halfTurn);
  if (!copy) {
    engine::Log::Error("BallLobValidLine: the mark template '" + markTemplate + "' could not be built.");
    return;
  }
  mark_ = engine::Ref<engine::SceneObject>(copy);
  tutorialMark_ = engine::Ref<engine::SceneObject>(engine::Extensions::FindObject(copy, kTutorialMarkName));
  if (!tutorialMark_)
    engine::Log::Error("BallLobValidLine: the mark has no '" + std::string(kTutorialMarkName) + "'.");
  // Hidden before the flag is read below; the other way round, this would undo that Show.
  Hide();

  Ball* own = Owner().GetComponent<Ball>();
  lobValidLine_ = engine::ScopedConnection<Ball&, bool>(Ball::Notifications().lobValidLine,
                                                        [this, own](Ball& ball, bool show) {
                                                          // Without this test one ball's flag would switch the
                                                          // marks of all balls.
                                                          if (&ball == own)
                                                            SetShown(show);
                                                        });
  // A ball that arrives with its flag already set (spawned on a device after the flag went up).
  if (own && own->DrawLobValidLine())
    Show();
}

void BallLobValidLine::OnDestroy() {
  lobValidLine_ = {};
  // A root object does not go with the ball, so it is destroyed here; the reference is null when
  // Start could not build it.
  if (engine::SceneObject* copy = mark_.Get())
    World().Destroy(*copy);
}

void BallLobValidLine::Show() {
  engine::SceneObject* copy = mark_.Get();
  if (!copy)
    return;
  const glm::vec3 ball = Owner().Position();
  // The ball's own height is ignored: a ball at (1, 0.2, 3) puts the mark at (1, 0.005, 3.05). The
  // place is set only here, so the mark does not follow a ball that moves later.
  copy->SetPosition({ball.x, kMarkHeight, ball.z + kMarkAhead});
  copy->SetActive(true);
  const bool tutorial = InTutorial();
  if (tutorialMark_)
    tutorialMark_->SetActive(tutorial);
  // A repeated Show must not start a second pulse: it would overwrite the first one's handle, and
  // StopPulse could then no longer reach that routine.
  if (tutorial && !Pulsing())
    StartPulse();
}

void BallLobValidLine::SetShown(bool shown) {
  if (shown) {
    Show();
  } else {
    Hide();
  }
}

void BallLobValidLine::Hide() {
  if (engine::SceneObject* copy = mark_.Get())
    copy->SetActive(false);
  StopPulse();
}

void BallLobValidLine::StartPulse() {
  engine::MeshRenderer* renderer =
      tutorialMark_ ? tutorialMark_->GetComponent<engine::MeshRenderer>() : nullptr;
  if (!renderer)
    return;
  // The copy's own material, so that each ball's mark pulses on its own.
  engine::MaterialHandle material = renderer->GetMaterial();
  pulseRoutine_ = StartRoutine(engine::Fader::FadeColor(
      kPulseSeconds, kPulseFrom, kPulseTo,
      [material](const engine::Color& color) { material->SetColor("_Color", color); }));
}

void BallLobValidLine::StopPulse() {
  if (!pulseRoutine_)
    return;
  StopRoutine(pulseRoutine_);
  pulseRoutine_ = {};
}

}  // namespace bocce
