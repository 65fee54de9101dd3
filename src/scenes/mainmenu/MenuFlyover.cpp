#include "scenes/mainmenu/MenuFlyover.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace bocce {

void MenuFlyover::Start() {
  Place();
}

void MenuFlyover::Update() {
  angle_ += 6.2831853f / kLapSeconds * World().Clock().UnscaledDeltaTime();
  if (angle_ > 6.2831853f)
    angle_ -= 6.2831853f;
  Place();
}

// A narrow ellipse over the court, as long as it is: 3 m to either side (inside the trees and
// lamps that line it), 11 m toward either end, high enough to clear the hedges.
void MenuFlyover::Place() {
  const glm::vec3 eye{3.0f * std::sin(angle_), 4.6f + 0.6f * std::sin(angle_ * 2.0f),
                      kTarget.z + 11.0f * std::cos(angle_)};
  Owner().SetPosition(eye);
  Owner().LookAt(kTarget);
}

}  // namespace bocce
