#pragma once

#include <glm/vec3.hpp>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Movement.h"

namespace engine {

// Shows a set of UI objects with a pop (a short wait, a grow with a small bounce) and hides them
// with a quick shrink. A Hide during a Show, or the reverse, stops the other at once.
class ChangeVisibleState : public Component {
 public:
  ChangeVisibleState() = default;
  ChangeVisibleState(std::vector<Ref<SceneObject>> objects, bool initiallyShown)
      : objects_(std::move(objects)), initiallyShown_(initiallyShown) {}

  void SetObjects(std::vector<Ref<SceneObject>> objects) { objects_ = std::move(objects); }
  void SetInitiallyShown(bool shown) { initiallyShown_ = shown; }

  void Show();
  void Hide();

  void Start() override { SetUp(); }

 private:
  // Records each object's full scale once; hidden-at-start objects shrink to zero (still active).
  void SetUp();
  std::shared_ptr<Movement::CancelEvent> RenewCancel();

  std::vector<Ref<SceneObject>> objects_;
  bool initiallyShown_ = true;
  std::vector<std::pair<Ref<SceneObject>, glm::vec3>> scales_;
  std::shared_ptr<Movement::CancelEvent> cancel_;
};

}  // namespace engine
