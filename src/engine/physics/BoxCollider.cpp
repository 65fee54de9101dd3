/*
 * Checks a box's edge lengths before storing them: one bad edge refuses the whole vector and
 * leaves the old size and shape standing.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine {

void BoxCollider::SetSize(const glm::vec3& size) {
  for (int i = 0; i < 3; ++i) {
    if (!std::isfinite(size[i]) || size[i] <= 0.0f) {
      Log::Warning("BoxCollider of '" + Owner().Name() + "': a size with an edge of " +
                   std::to_string(size[i]) + " was refused.");
      return;
    }
  }
  size_ = size;
  ShapeChanged();
}

}  // namespace engine
