/*
 * Replays a timed scale pop on the owner whenever its Text differs from the last string seen;
 * elapsed_ at kSeconds means idle.
 */
#include "engine/ui/PopOnChange.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"

namespace engine {

void PopOnChange::Start() {
  if (const Text* text = Owner().GetComponent<Text>())
    last_ = text->GetText();
  started_ = true;
}

void PopOnChange::Update() {
  const Text* text = Owner().GetComponent<Text>();
  if (!text || !started_)
    return;
  if (text->GetText() != last_) {
    last_ = text->GetText();
    // Rest scale is read only while idle; a change in mid-pop would otherwise take the swollen
    // scale as the new rest.
    if (elapsed_ >= kSeconds) {
      restX_ = Owner().LocalScale().x;
      restY_ = Owner().LocalScale().y;
    }
    elapsed_ = 0.0f;
  }
  if (elapsed_ >= kSeconds)
    return;
  elapsed_ = std::min(kSeconds, elapsed_ + World().Clock().UnscaledDeltaTime());
  // Up at once, then back with a little overshoot below rest.
  const float t = elapsed_ / kSeconds;
  // At t = 1/3 the cosine is 0, so the factor is 1; at 2/3 settle is -0.33, held to -0.15, giving
  // 0.955.
  const float settle = std::cos(t * 3.14159265f * 1.5f) * (1.0f - t);
  Apply(1.0f + (kPeak - 1.0f) * std::max(settle, -0.15f));
}

void PopOnChange::OnDisable() {
  if (elapsed_ < kSeconds) {
    elapsed_ = kSeconds;
    Apply(1.0f);
  }
}

void PopOnChange::Apply(float factor) {
  factor_ = elapsed_ >= kSeconds ? 1.0f : factor;
  glm::vec3 scale = Owner().LocalScale();
  scale.x = restX_ * factor_;
  scale.y = restY_ * factor_;
  Owner().SetLocalScale(scale);
}

}  // namespace engine
