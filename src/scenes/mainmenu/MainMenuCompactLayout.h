#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class RectTransform;
class SceneObject;
}  // namespace engine

namespace bocce {

// The main menu on a short canvas (a large UI scale makes the canvas fewer units high): below
// kCompactHeight units the title and the row of menu balls, which are decoration, make room, and
// the column of mode buttons moves up under the tools. Looked at every frame, so a change of the
// UI scale in the settings shows at once.
class MainMenuCompactLayout : public engine::Component {
 public:
  static constexpr float kCompactHeight = 640.0f;
  // Canvas units from the top of the canvas to the top of the column when compact: below the
  // tools (16 + 72) with a gap.
  static constexpr float kCompactColumnTop = 104.0f;

  engine::Ref<engine::SceneObject> title;
  engine::Ref<engine::SceneObject> menuBalls;
  engine::Ref<engine::RectTransform> column;

  bool Compact() const { return compact_; }

  void Start() override;
  void LateUpdate() override;

 private:
  bool compact_ = false;
  glm::vec2 columnPosition_{0.0f};
};

}  // namespace bocce
