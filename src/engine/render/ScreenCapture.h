#pragma once

#include <functional>

#include "engine/core/Runtime.h"
#include "engine/core/System.h"
#include "engine/render/Texture.h"

namespace engine {

// Reads back what is on the screen, for screenshots that the game keeps (the scene fader's
// frozen last picture). A window run sets a source that reads the GL back buffer; without one
// (headless runs, tests) a capture is an opaque black image of the Screen's size, so that code
// which waits for a picture behaves the same with and without a window.
//
// Call it in the end-of-frame phase, after the frame is drawn and before the window presents.
class ScreenCapture : public System {
 public:
  using Source = std::function<TextureHandle()>;

  explicit ScreenCapture(Runtime& runtime) : runtime_(runtime) {}

  void SetSource(Source source) { source_ = std::move(source); }
  bool HasSource() const { return static_cast<bool>(source_); }
  // The screen as an image, rows bottom to top, alpha 1 everywhere.
  TextureHandle Capture() const;

 private:
  Runtime& runtime_;
  Source source_;
};

}  // namespace engine
