#pragma once

// A window drawn with SDL's offscreen driver (EGL on Mesa's software device, no display needed),
// the size of a landscape phone screen unless told otherwise, with no vsync and no frame pacing,
// for tests and benchmarks that draw the game. Null, with the reason in `error`, on a machine
// without OpenGL 3.3.
//
// Free of any test framework, so that benchmarks use it too.

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/render/Window.h"

namespace testing_support {

inline std::unique_ptr<engine::Window> OpenOffscreenWindow(const char* title, std::string& error,
                                                           int width = 1280, int height = 720) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  engine::Window::Options options;
  options.width = width;
  options.height = height;
  options.vsync = false;
  options.targetFrameRate = 0.0;
  options.title = title;
  return engine::Window::Create(options, &error);
}

}  // namespace testing_support
