#pragma once

#include <filesystem>

#include "engine/render/Window.h"

namespace bocce {

// The window's size and whether it was fullscreen, kept from one run to the next in
// "window.json" in the data directory (beside the profile, which has no place for them).
class WindowMemory {
 public:
  // Sizes outside these are not a window someone left: the defaults are used instead.
  static constexpr int kMinSide = 320;
  static constexpr int kMaxSide = 16384;

  static std::filesystem::path FilePath();
  // `options` with the remembered size and fullscreen put in; unchanged when nothing usable is
  // stored (no file, not JSON, sizes out of range).
  static engine::Window::Options Recall(engine::Window::Options options);
  // Writes the window's size (in points, not fullscreen's) and fullscreen state; logged when it
  // cannot be written.
  static void Remember(const engine::Window& window);
  // The same from values, for the window's state as a test sets it.
  static void Remember(int width, int height, bool fullscreen);
};

}  // namespace bocce
