#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace engine {
class DollyPath;
}

namespace bocce {

// Sets up the opening fly-over of a map: the fly-over camera ("CM Showmap", a virtual camera on
// a dolly cart) looks at `lookAt` and rides `cameraPath` at `dollyCartSpeed`.
class Showmap : public engine::Component {
 public:
  static constexpr const char* kCameraName = "CM Showmap";

  Showmap() = default;
  Showmap(engine::Ref<engine::SceneObject> lookAt, engine::Ref<engine::DollyPath> cameraPath,
          float dollyCartSpeed)
      : lookAt_(std::move(lookAt)), cameraPath_(std::move(cameraPath)), dollyCartSpeed_(dollyCartSpeed) {}

  void Start() override;

 private:
  engine::Ref<engine::SceneObject> lookAt_;
  engine::Ref<engine::DollyPath> cameraPath_;
  float dollyCartSpeed_ = 1.0f;
};

}  // namespace bocce
