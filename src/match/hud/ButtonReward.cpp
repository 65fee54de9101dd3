#include "match/hud/ButtonReward.h"

#include "engine/core/SceneObject.h"

namespace bocce {

void ButtonReward::SetRequired() {
  if (!required_)
    required_ = true;
}

void ButtonReward::Start() {
  ShowOnlyWhileRequired();
}

void ButtonReward::Update() {
  ShowOnlyWhileRequired();
}

void ButtonReward::ShowOnlyWhileRequired() {
  Owner().SetActive(required_ == true);
}

}  // namespace bocce
