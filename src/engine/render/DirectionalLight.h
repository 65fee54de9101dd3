#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

// Light from far away along its object's +z (a sun). The GL renderer uses one: the brightest
// enabled one on an active object. With shadows on it renders one shadow map per frame, fitted
// around the shadow-casting renderers.
class DirectionalLight : public Component {
 public:
  enum class Shadows { None, Hard, Soft };

  const Color& LightColor() const { return color_; }
  void SetLightColor(const Color& color) { color_ = color; }
  float Intensity() const { return intensity_; }
  void SetIntensity(float intensity) { intensity_ = intensity; }
  Shadows ShadowType() const { return shadows_; }
  void SetShadowType(Shadows shadows) { shadows_ = shadows; }
  // 0: shadows invisible, 1: shadowed places get only the ambient light.
  float ShadowStrength() const { return shadowStrength_; }
  void SetShadowStrength(float strength) { shadowStrength_ = strength; }

 private:
  Color color_ = Color::White();
  float intensity_ = 1.0f;
  Shadows shadows_ = Shadows::Soft;
  float shadowStrength_ = 0.8f;
};

}  // namespace engine
