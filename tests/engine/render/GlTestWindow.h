#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Runtime.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"

namespace testing_support {

// One offscreen window and GL renderer for a whole test suite (making a GL context costs tens of
// milliseconds on the software renderer). SDL's offscreen driver draws with EGL on Mesa's
// software device, so these tests need no display. A machine with no GL at all skips them.
class GlTestWindow : public ::testing::Test {
 protected:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 180;

  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    engine::Window::Options options;
    options.width = kWidth;
    options.height = kHeight;
    options.vsync = false;
    options.targetFrameRate = 0.0;
    options.title = "bocce render test";
    window_ = engine::Window::Create(options, &error_).release();
    if (window_)
      renderer_ = new engine::GlRenderer(*window_);
  }
  static void TearDownTestSuite() {
    delete renderer_;  // frees its GL objects while the context is still there
    renderer_ = nullptr;
    delete window_;
    window_ = nullptr;
  }

  void SetUp() override {
    if (!window_)
      GTEST_SKIP() << "no OpenGL 3.3 context can be made here: " << error_;
    rt.AddHook(engine::FramePhase::Render, [this] { renderer_->RenderFrame(rt); });
    // The renderer sets it every frame; cameras need it before the first frame too.
    rt.AddSystem<engine::Screen>().Set(kWidth, kHeight);
  }

  engine::GlRenderer& Renderer() { return *renderer_; }
  engine::Window& TheWindow() { return *window_; }
  // One frame of the runtime (which renders), then the screen as drawn.
  engine::Texture Frame() {
    rt.Step(1.0 / 60.0);
    return renderer_->ReadScreen();
  }

  engine::Runtime rt;

 private:
  static inline engine::Window* window_ = nullptr;
  static inline engine::GlRenderer* renderer_ = nullptr;
  static inline std::string error_;
};

// Colours read back from 8-bit pixels are within a step or two of what was drawn.
inline ::testing::AssertionResult ColorNear(const engine::Color& actual, const engine::Color& expected,
                                            float tolerance = 3.0f / 255.0f) {
  const bool ok = std::fabs(actual.r - expected.r) <= tolerance &&
                  std::fabs(actual.g - expected.g) <= tolerance &&
                  std::fabs(actual.b - expected.b) <= tolerance;
  if (ok)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "colour (" << actual.r << ", " << actual.g << ", " << actual.b << ") is not within " << tolerance
         << " of (" << expected.r << ", " << expected.g << ", " << expected.b << ")";
}

}  // namespace testing_support
