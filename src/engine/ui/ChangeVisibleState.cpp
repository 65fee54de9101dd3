#include "engine/ui/ChangeVisibleState.h"

namespace engine {

void ChangeVisibleState::SetUp() {
  if (!scales_.empty())
    return;
  for (const auto& object : objects_) {
    if (!object)
      continue;
    scales_.emplace_back(object, object->LocalScale());
    if (!initiallyShown_)
      object->SetLocalScale(glm::vec3(0.0f));
  }
}

std::shared_ptr<Movement::CancelEvent> ChangeVisibleState::RenewCancel() {
  // A set flag stays set: the running pops see it, the new ones get a fresh flag.
  if (cancel_)
    cancel_->SetCancel(true);
  cancel_ = std::make_shared<Movement::CancelEvent>();
  return cancel_;
}

void ChangeVisibleState::Show() {
  SetUp();
  auto cancel = RenewCancel();
  for (const auto& [object, scale] : scales_) {
    if (!object)
      continue;
    object->SetActive(true);
    // Hold at the starting scale, grow to full, dip back to 90 % of the way, return to full.
    std::vector<Movement::Segment> pop{Movement::Segment(0.0f, 0.2f), Movement::Segment(1.0f, 0.2f),
                                       Movement::Segment(0.9f, 0.1f), Movement::Segment(1.0f, 0.1f)};
    StartRoutine(Movement::Scale(object, object->LocalScale(), scale, std::move(pop), cancel));
  }
}

void ChangeVisibleState::Hide() {
  SetUp();
  auto cancel = RenewCancel();
  for (const auto& [object, scale] : scales_) {
    if (!object)
      continue;
    Ref<SceneObject> target = object;
    StartRoutine(Movement::Scale(object, glm::vec3(0.0f), 0.1f, 0.0f, cancel, [target, cancel] {
      // A hide cancelled by a later Show keeps its object active.
      if (target && !cancel->Cancel())
        target->SetActive(false);
    }));
  }
}

}  // namespace engine
