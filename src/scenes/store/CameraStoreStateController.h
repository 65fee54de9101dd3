#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
}

namespace bocce {

// The store camera's three views, played as the animator states of the same names ("Look",
// "ShowBalls", "Purchase"). Published in Instance() while the store scene runs.
class CameraStoreStateController : public engine::Component {
 public:
  enum class State : std::int32_t { Look = 0, ShowBalls = 1, Purchase = 2 };
  static const char* Name(State state);

  // Set by the builder.
  engine::Ref<engine::Animator> animator;

  static CameraStoreStateController* Instance();

  void ChangeState(State state);
  State CameraState() const;

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace bocce
