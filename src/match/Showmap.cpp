/*
 * Runs once at start: looks the fly-over camera up by name and hands it this component's target,
 * path and speed.
 */
#include "match/Showmap.h"

#include "engine/camera/DollyCart.h"
#include "engine/camera/DollyPath.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace bocce {

void Showmap::Start() {
  engine::SceneObject* camera = World().Find(kCameraName);
  if (!camera) {
    engine::Log::Warning(std::string("Showmap: no '") + kCameraName +
                         "' in the scene; the map has no fly-over.");
    return;
  }
  // Each component is looked up separately, so a camera object with only one of them still gets
  // that one's settings.
  if (auto* virtualCamera = camera->GetComponent<engine::VirtualCamera>())
    virtualCamera->SetLookAt(lookAt_.Get());
  if (auto* cart = camera->GetComponent<engine::DollyCart>()) {
    cart->SetPath(cameraPath_.Get());
    cart->SetSpeed(dollyCartSpeed_);
  }
}

}  // namespace bocce
