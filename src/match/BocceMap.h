#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "services/MapList.h"

namespace bocce {

// The component at the root of every map template: the court and its surroundings. When the map
// is built it applies its exposure to its sky material.
class BocceMap : public engine::Component {
 public:
  // The audio picks the ball sounds and the music by it.
  using Type = MapList::Type;

  BocceMap() = default;
  BocceMap(std::string text, Type type, engine::Sprite background, engine::MaterialHandle skybox,
           float skyboxExposure)
      : text_(std::move(text)),
        type_(type),
        background_(std::move(background)),
        skybox_(std::move(skybox)),
        skyboxExposure_(skyboxExposure) {}

  const std::string& Text() const { return text_; }
  Type MapType() const { return type_; }
  const engine::Sprite& Background() const { return background_; }
  const engine::MaterialHandle& Skybox() const { return skybox_; }
  float SkyboxExposure() const { return skyboxExposure_; }

  // Outdoor maps get the outdoor ball sounds.
  static bool IsOutdoor(Type type) { return MapList::IsOutdoor(type); }

  void Awake() override;

 private:
  std::string text_;
  Type type_ = Type::SG;
  engine::Sprite background_;
  engine::MaterialHandle skybox_;
  float skyboxExposure_ = 1.0f;
};

}  // namespace bocce
