/*
 * Gives a bag its look and plate and runs its clip. Start looks up the ball set by index, paints
 * the listed balls with it and makes the plate, which gets the bag only after its set is known.
 * Open and Close need just the animator.
 */
#include "scenes/store/BallsBag.h"

#include <glm/vec3.hpp>

#include "economy/BallCharacteristics.h"
#include "engine/camera/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "match/Ball.h"
#include "scenes/store/BallStorePlate.h"

namespace bocce {

void BallsBag::Start() {
  const auto sets = BallCharacteristics::GetList(false, false);
  if (characteristicsIndex >= 0 && characteristicsIndex < static_cast<int>(sets.size()))
    ballCharacteristics_ = sets[static_cast<std::size_t>(characteristicsIndex)];
  if (!ballCharacteristics_) {
    engine::Log::Warning("BallsBag '" + Owner().Name() + "' has no ball set at index " +
                         std::to_string(characteristicsIndex));
    return;
  }
  for (const engine::Ref<engine::MeshRenderer>& ball : balls) {
    if (engine::MeshRenderer* renderer = ball.Get())
      Ball::AdjustRenderer(*renderer->GetMaterial(), *ballCharacteristics_, false);
  }
  engine::SceneObject* parentObject = parent.Get();
  if (!parentObject || plateTemplate.empty())
    return;
  engine::SceneObject* plateObject = World().Instantiate(plateTemplate, parentObject);
  BallStorePlate* plate = plateObject ? plateObject->GetComponent<BallStorePlate>() : nullptr;
  if (!plate)
    return;
  // The anchor lies 0.23 towards -x, to the bag's right on screen: a bag at x 2.29 has its plate
  // at 2.06.
  plate->SetBallsBag(this, Owner().Position() - glm::vec3(0.23f, 0.0f, 0.0f));
  plate_ = engine::Ref<BallStorePlate>(plate);
}

void BallsBag::Open(bool animate) {
  engine::Animator* clip = animation.Get();
  if (!clip)
    return;
  if (animate) {
    clip->SetSpeed(1.0f);
    clip->Play(kClip, 0.0f);
    return;
  }
  if (!clip->IsInState(kClip))
    clip->Play(kClip, 0.0f);
  // Without animation the clip stops at its last frame, the open pose.
  clip->Stop();
  clip->SetTime(clip->Length());
}

void BallsBag::Close(bool animate) {
  engine::Animator* clip = animation.Get();
  if (!clip)
    return;
  if (!clip->IsInState(kClip)) {
    clip->Play(kClip, 0.0f);
    clip->Stop();
  }
  clip->SetSpeed(-1.0f);
  if (!animate) {
    clip->SetTime(0.0f);
  } else if (clip->Time() <= 0.0f) {
    // Played backwards from time 0 the clip would have nothing left to run, so it first jumps to
    // its end. A bag caught half open closes from where it is.
    clip->SetTime(clip->Length());
  }
  clip->Play();
}

}  // namespace bocce
