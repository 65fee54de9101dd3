#pragma once

#include <glm/vec2.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class RectTransform;
class SceneObject;
}  // namespace engine

namespace bocce {

// The main menu on a short canvas (a large UI scale makes the canvas fewer units high): below
// kCompactHeight units the title and the row of menu balls, which are decoration, make room, and
// the column of mode buttons moves up under the tools; where it would reach lower than
// kCompactBottom above the canvas's bottom its buttons grow less high (never below what a
// finger needs on such a canvas: its units are larger on the screen) and closer together.
// Looked at every frame, so a change of the UI scale in the settings shows at once. (The
// column's scale belongs to the menu's show-and-hide; this changes only sizes and places.)
class MainMenuCompactLayout : public engine::Component {
 public:
  static constexpr float kCompactHeight = 640.0f;
  // Canvas units from the top of the canvas to the top of the column when compact: below the
  // tools (16 + 88) with a gap; and the room left below it.
  static constexpr float kCompactColumnTop = 112.0f;
  static constexpr float kCompactBottom = 16.0f;

  engine::Ref<engine::SceneObject> title;
  engine::Ref<engine::SceneObject> menuBalls;
  engine::Ref<engine::RectTransform> column;
  // The column's buttons, top to bottom.
  std::vector<engine::Ref<engine::RectTransform>> buttons;
  static constexpr float kButtonGap = 8.0f;

  bool Compact() const { return compact_; }

  void Start() override;
  void LateUpdate() override;

 private:
  void LayOutButtons(float buttonHeight);

  bool compact_ = false;
  glm::vec2 columnPosition_{0.0f};
  glm::vec2 columnSize_{0.0f};
  std::vector<glm::vec2> buttonPositions_;
  std::vector<glm::vec2> buttonSizes_;
};

}  // namespace bocce
