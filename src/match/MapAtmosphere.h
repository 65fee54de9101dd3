#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace bocce {

// Puts a map's sky (the skybox of the BocceMap on the same object) and its ambient light into
// the world's render settings whenever the map becomes active, so that building a map, or
// switching between built ones, lights the world as that map wants.
class MapAtmosphere : public engine::Component {
 public:
  MapAtmosphere() = default;
  explicit MapAtmosphere(const engine::Color& ambient) : ambient_(ambient) {}

  const engine::Color& Ambient() const { return ambient_; }

  void OnEnable() override;

 private:
  engine::Color ambient_{0.35f, 0.35f, 0.38f, 1.0f};
};

}  // namespace bocce
