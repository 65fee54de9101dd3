#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Rect.h"
#include "engine/core/Ref.h"
#include "engine/core/Signal.h"

namespace engine {
class Image;
class SceneObject;
class Text;
}  // namespace engine

namespace bocce {

class BallsBag;

// The label that floats beside a bag: its price, on a background tinted white when the coins
// suffice and grey when they do not, or a check mark once the set is owned. It sits on the
// store's screen canvas where the camera sees its anchor point in the world, and refreshes
// whenever the coins change.
class BallStorePlate : public engine::Component {
 public:
  // Set by the plate's template.
  engine::Ref<engine::Image> background;
  engine::Ref<engine::Image> image;
  engine::Ref<engine::SceneObject> check;
  engine::Ref<engine::Text> text;
  engine::Ref<engine::Image> showBall;
  engine::Ref<engine::SceneObject> handPoint;

  BallsBag* GetBallsBag() const { return ballsBag_.Get(); }
  void SetBallsBag(BallsBag* bag, const glm::vec3& worldAnchor);

  void Refresh();

  void Start() override;
  void LateUpdate() override;

  // Whether a screen rectangle lies wholly inside a screen of that size (pixels).
  static bool WhollyOnScreen(const engine::Rect& rect, glm::vec2 screen);
  void OnDestroy() override;

 private:
  engine::Ref<BallsBag> ballsBag_;
  glm::vec3 worldAnchor_{0.0f};
  engine::ScopedConnection<> refreshCoins_;
};

}  // namespace bocce
