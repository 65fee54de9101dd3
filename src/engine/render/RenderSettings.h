#pragma once

#include "engine/core/Color.h"
#include "engine/core/System.h"
#include "engine/render/Material.h"

namespace engine {

// The lighting of a runtime's world: the ambient light that every lit surface gets, and the sky
// material that cameras clearing to the sky draw behind everything ("Skybox" shader).
class RenderSettings : public System {
 public:
  const Color& AmbientLight() const { return ambient_; }
  void SetAmbientLight(const Color& color) { ambient_ = color; }
  const MaterialHandle& Skybox() const { return skybox_; }
  void SetSkybox(MaterialHandle material) { skybox_ = std::move(material); }

 private:
  Color ambient_{0.35f, 0.35f, 0.38f, 1.0f};
  MaterialHandle skybox_;
};

}  // namespace engine
