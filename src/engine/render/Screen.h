#pragma once

#include "engine/core/System.h"

namespace engine {

// The size of what the cameras draw to, in pixels (the window's drawable size, which on a
// high-density display is larger than the window's size in screen points), and the ratio of the
// two. The window run updates it every frame; headless runs keep the size they set.
class Screen : public System {
 public:
  static constexpr int kDefaultWidth = 1280;
  static constexpr int kDefaultHeight = 720;

  int Width() const { return width_; }
  int Height() const { return height_; }
  float PixelsPerPoint() const { return pixelsPerPoint_; }
  void Set(int width, int height, float pixelsPerPoint = 1.0f) {
    width_ = width > 0 ? width : 1;
    height_ = height > 0 ? height : 1;
    pixelsPerPoint_ = pixelsPerPoint > 0.0f ? pixelsPerPoint : 1.0f;
  }

 private:
  int width_ = kDefaultWidth;
  int height_ = kDefaultHeight;
  float pixelsPerPoint_ = 1.0f;
};

}  // namespace engine
