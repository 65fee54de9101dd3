#pragma once

#include <functional>

#include "engine/core/Routine.h"
#include "engine/core/Singleton.h"
#include "engine/render/Texture.h"

namespace bocce {

// Takes pictures of the whole screen for the game's own use (the scene fader freezes the last
// picture of a static scene with it). The picture is read at the end of the frame in which it
// was asked for, after that frame is drawn, through the engine's ScreenCapture: the window's
// back buffer in a window run, an opaque black image of the screen's size without a window.
class ScreenshotManager : public engine::Singleton<ScreenshotManager> {
 public:
  using Finished = std::function<void(engine::TextureHandle)>;

  // Hands a picture of the screen to `finished` at the end of the current frame; nothing
  // happens when `finished` is empty. Each request gets its own picture, also several in one
  // frame.
  void TakeScreenShot(Finished finished);

 private:
  engine::Routine Capture(Finished finished);
};

}  // namespace bocce
