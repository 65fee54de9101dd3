#pragma once

#include <functional>

namespace engine {

// Who owns the program's frames. On the desktop the program's own loop runs them one after the
// other; a browser page must hand control back after every frame, so there each frame is a
// callback of the page and the program's state lives on the heap until the last one.
class FrameLoop {
 public:
  // How a frame is spaced from the next.
  enum class Pacing {
    Display,     // one frame per display refresh (a window)
    BackToBack,  // as fast as they run (headless: fixed frame time, no waiting)
  };

  // Calls `frame` until it returns false, then `finish`, whose value is the exit code. On the
  // desktop all of that happens before Run returns, with the exit code. In a browser Run returns
  // at once (with 0) and the page's callbacks run the frames; the exit code then goes to the page.
  static int Run(Pacing pacing, std::function<bool()> frame, std::function<int()> finish);
  // Whether Run returns before the last frame (the browser): what must outlive the frames then
  // lives on the heap.
  static bool ReturnsBeforeTheEnd();

  FrameLoop() = delete;
};

}  // namespace engine
