/*
 * Turns the object's position and orientation by the same angle each frame, so that it moves as a
 * rigid body about a pivot found in Start.
 */
#include "engine/ui/Rotator.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

glm::vec3 Rotator::ComputeCenter() const {
  if (useRendererCenter_) {
    if (const auto* renderer = Owner().GetComponent<MeshRenderer>()) {
      const Bounds bounds = renderer->WorldBounds();
      if (!bounds.IsEmpty())
        return bounds.Center();
    }
  }
  return Owner().Position();
}

void Rotator::Start() {
  center_ = ComputeCenter();
}

void Rotator::Update() {
  if (updateCenterEveryFrame_)
    center_ = ComputeCenter();
  const float length = glm::length(axis_);
  // An axis of zero length has no direction to divide by; written this way, the test also rejects
  // NaN.
  if (!(length > 0.0f))
    return;
  const float angle = glm::radians(speed_ * World().Clock().DeltaTime());
  const glm::quat turn = glm::angleAxis(angle, axis_ / length);
  const glm::vec3 pivot = center_ + centerOffset_;
  SceneObject& self = Owner();
  self.SetPosition(pivot + turn * (self.Position() - pivot));
  // Normalising keeps rounding errors from building up over many small turns.
  self.SetRotation(glm::normalize(turn * self.Rotation()));
}

}  // namespace engine
