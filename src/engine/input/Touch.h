#pragma once

#include <glm/vec2.hpp>

namespace engine {

// Where a finger is in its life during the current frame.
//   Began       it touched the screen this frame;
//   Moved       it moved this frame;
//   Stationary  it rests on the screen and did not move this frame;
//   Ended       it left the screen this frame (the touch is gone next frame);
//   Canceled    the system took it away (focus lost, too many fingers); gone next frame.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  // Small and stable while the finger is down: the lowest number no other current touch uses.
  int fingerId = 0;
  glm::vec2 position{0.0f};       // screen pixels, origin bottom-left, y up
  glm::vec2 deltaPosition{0.0f};  // movement this frame
  glm::vec2 startPosition{0.0f};  // where it began
  TouchPhase phase = TouchPhase::Began;
};

}  // namespace engine
