#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace bocce {

// The camera behind the main menu: a slow flight around a court, looking at its target area,
// rising and sinking a little, a lap in about two minutes of real time. It only moves its object.
class MenuFlyover : public engine::Component {
 public:
  static constexpr float kLapSeconds = 120.0f;
  // Court coordinates: the target area lies at negative z, the throwing spot at z 6.7.
  static constexpr glm::vec3 kTarget{0.0f, 0.0f, -4.5f};

  float Angle() const { return angle_; }

  void Start() override;
  void Update() override;

 private:
  void Place();

  float angle_ = 0.35f;
};

}  // namespace bocce
