#pragma once

#include "engine/core/Signal.h"

namespace engine {

class DisplaySettings;
class Window;

// Applies the game's display settings to the desktop window for as long as it lives:
//   vertical sync count  0 turns vsync off, anything else asks for it;
//   target frame rate    paces frames when vsync is off or unavailable (0 or less: unpaced);
//   sleep timeout        kSleepNever keeps the screensaver off while the game runs; any other
//                        value (a timeout or the system setting) leaves it to the system, since
//                        a desktop has no per-application timeout;
//   orientation          only recorded: a desktop window does not rotate.
// The current values are applied when the link is made.
class WindowDisplayLink {
 public:
  WindowDisplayLink(Window& window, DisplaySettings& settings);
  ~WindowDisplayLink();
  WindowDisplayLink(const WindowDisplayLink&) = delete;
  WindowDisplayLink& operator=(const WindowDisplayLink&) = delete;

 private:
  void Apply();

  Window& window_;
  DisplaySettings& settings_;
  Signal<>::Connection connection_ = 0;
};

}  // namespace engine
