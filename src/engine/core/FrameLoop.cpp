#include "engine/core/FrameLoop.h"

namespace engine {

// Pacing is the frame's own business here: the window's swap and pacer wait, headless frames do not.
int FrameLoop::Run(Pacing, std::function<bool()> frame, std::function<int()> finish) {
  while (frame()) {
  }
  return finish();
}

bool FrameLoop::ReturnsBeforeTheEnd() {
  return false;
}

}  // namespace engine
