#pragma once

#include <cstdint>

#include "engine/render/Renderer.h"

namespace engine {

// Draws nothing; counts frames. The renderer of headless runs and tests.
class NullRenderer final : public Renderer {
 public:
  void RenderFrame(Runtime& /*runtime*/) override { ++frames_; }
  bool IsHeadless() const override { return true; }
  std::uint64_t FramesRendered() const { return frames_; }

 private:
  std::uint64_t frames_ = 0;
};

}  // namespace engine
