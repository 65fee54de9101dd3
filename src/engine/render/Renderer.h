#pragma once

namespace engine {

class Runtime;

// Draws a runtime's cameras and UI once per frame, in the runtime's Render phase.
class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual void RenderFrame(Runtime& runtime) = 0;
  virtual bool IsHeadless() const = 0;
};

}  // namespace engine
