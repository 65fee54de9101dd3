#pragma once

#include "engine/core/Component.h"
#include "engine/core/Signal.h"

namespace engine {
class Camera;
}

namespace bocce {

// A click on a 3D object with a collider: OnClick is raised when a press and its release both
// land on this object, as seen by a ray from the main camera through the pointer. While the
// pointer is over the UI nothing is noticed, unless ignorePointerOverUIElement is set.
//
// The main camera is the first enabled camera on an active object tagged "MainCamera", else the
// first enabled camera that draws to the screen.
class ClickEvent : public engine::Component {
 public:
  static constexpr const char* kMainCameraTag = "MainCamera";

  engine::Signal<>& OnClick() { return onClick_; }
  bool IgnorePointerOverUIElement() const { return ignorePointerOverUIElement_; }
  void SetIgnorePointerOverUIElement(bool ignore) { ignorePointerOverUIElement_ = ignore; }
  bool DownDetected() const { return downDetected_; }

  void Update() override;

  static engine::Camera* MainCamera(const engine::Runtime& world);

 private:
  bool PointerHitsThis() const;

  engine::Signal<> onClick_;
  bool ignorePointerOverUIElement_ = false;
  bool downDetected_ = false;
};

}  // namespace bocce
