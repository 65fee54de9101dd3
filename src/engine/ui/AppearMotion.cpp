#include "engine/ui/AppearMotion.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/FitInParent.h"
#include "engine/ui/UiTheme.h"

namespace engine {
namespace {

// Fast out, gentle in: most of the growth happens early.
float EaseOut(float t) {
  const float u = 1.0f - t;
  return 1.0f - u * u * u;
}

}  // namespace

void AppearMotion::Awake() {
  if (!Owner().GetComponent<CanvasGroup>())
    Owner().AddComponent<CanvasGroup>();
  restX_ = Owner().LocalScale().x;
  restY_ = Owner().LocalScale().y;
}

void AppearMotion::OnEnable() {
  progress_ = 0.0f;
  Show(0.0f);
  StartRoutine(Appear());
}

void AppearMotion::OnDisable() {
  progress_ = 1.0f;
  Show(1.0f);
}

Routine AppearMotion::Appear() {
  const float seconds = std::max(UiTheme::Current().appearSeconds, 0.001f);
  while (progress_ < 1.0f) {
    co_await NextFrame();
    progress_ = std::min(1.0f, progress_ + World().Clock().UnscaledDeltaTime() / seconds);
    Show(progress_);
  }
}

void AppearMotion::Show(float t) {
  const float eased = EaseOut(t);
  const float from = UiTheme::Current().appearScale;
  const float k = from + (1.0f - from) * eased;
  glm::vec3 scale = Owner().LocalScale();
  if (FitInParent* fit = Owner().GetComponent<FitInParent>()) {
    // A box shrunk to stay on screen: the fit owns its scale, and the growth rides on the fit
    // (its LateUpdate comes after this and would otherwise put the fit back).
    fit->SetMotionScale(k);
    scale.x = scale.y = fit->Fitted() * k;
  } else {
    scale.x = restX_ * k;
    scale.y = restY_ * k;
  }
  Owner().SetLocalScale(scale);
  if (CanvasGroup* group = Owner().GetComponent<CanvasGroup>())
    group->SetAlpha(eased);
}

}  // namespace engine
