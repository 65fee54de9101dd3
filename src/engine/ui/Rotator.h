#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace engine {

// Turns its object continuously about the world-space line through `center` + centerOffset in
// the direction `axis`, at `speed` degrees per second of game time. The centre is the middle of
// the object's mesh bounds (useRendererCenter, when it has a MeshRenderer) or its position,
// taken at scene start and, with updateCenterEveryFrame, again every frame.
class Rotator : public Component {
 public:
  const glm::vec3& Axis() const { return axis_; }
  void SetAxis(const glm::vec3& axis) { axis_ = axis; }
  float Speed() const { return speed_; }
  void SetSpeed(float degreesPerSecond) { speed_ = degreesPerSecond; }
  bool UseRendererCenter() const { return useRendererCenter_; }
  void SetUseRendererCenter(bool use) { useRendererCenter_ = use; }
  const glm::vec3& CenterOffset() const { return centerOffset_; }
  void SetCenterOffset(const glm::vec3& offset) { centerOffset_ = offset; }
  bool UpdateCenterEveryFrame() const { return updateCenterEveryFrame_; }
  void SetUpdateCenterEveryFrame(bool update) { updateCenterEveryFrame_ = update; }
  const glm::vec3& Center() const { return center_; }

  void Start() override;
  void Update() override;

 private:
  glm::vec3 ComputeCenter() const;

  glm::vec3 axis_{0.0f, 1.0f, 0.0f};
  float speed_ = 0.0f;
  bool useRendererCenter_ = false;
  glm::vec3 centerOffset_{0.0f};
  bool updateCenterEveryFrame_ = false;
  glm::vec3 center_{0.0f};
};

}  // namespace engine
