#pragma once

#include "engine/core/Component.h"
#include "engine/core/Rect.h"

namespace engine {

// A camera on a scene object; it looks along the object's +z. Cameras draw in order of Depth(),
// each into its normalised viewport rectangle of the screen.
class Camera : public Component {
 public:
  const Rect& ViewportRect() const { return rect_; }
  void SetViewportRect(const Rect& rect) { rect_ = rect; }
  float Depth() const { return depth_; }
  void SetDepth(float depth) { depth_ = depth; }
  float FieldOfView() const { return fieldOfView_; }
  void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }

 private:
  Rect rect_{0.0f, 0.0f, 1.0f, 1.0f};
  float depth_ = 0.0f;
  float fieldOfView_ = 60.0f;
};

}  // namespace engine
