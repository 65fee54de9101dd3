/*
 * Stores a finite radius above 0 before calling ShapeChanged, so that the new value is already
 * readable; a refused radius changes nothing.
 */
#include "engine/physics/SphereCollider.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine {

void SphereCollider::SetRadius(float radius) {
  if (!std::isfinite(radius) || radius <= 0.0f) {
    Log::Warning("SphereCollider of '" + Owner().Name() + "': radius " + std::to_string(radius) +
                 " refused.");
    return;
  }
  radius_ = radius;
  ShapeChanged();
}

}  // namespace engine
