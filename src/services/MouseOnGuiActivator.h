#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace bocce {

// Hides `target` while a press that began over the UI is held, and shows it again when the
// press ends; a press that began on the 3D view leaves it shown. Put it on an object other than
// the target, or it would stop itself.
class MouseOnGuiActivator : public engine::Component {
 public:
  engine::SceneObject* Target() const { return target_.Get(); }
  void SetTarget(engine::SceneObject* target) { target_ = engine::Ref<engine::SceneObject>(target); }
  bool MouseDownOnGui() const { return mouseDownOnGui_; }

  void Update() override;

 private:
  engine::Ref<engine::SceneObject> target_;
  bool mouseDownOnGui_ = false;
};

}  // namespace bocce
