// The window's sizes, the same SDL questions on every platform (Window.cpp and the browser's
// WindowWeb.cpp make the window itself).

#include <SDL.h>

#include "engine/render/Window.h"

namespace engine {

glm::ivec2 Window::Size() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {w, h};
}

glm::ivec2 Window::DrawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

float Window::PixelsPerPoint() const {
  const glm::ivec2 points = Size(), pixels = DrawableSize();
  return points.x > 0 ? static_cast<float>(pixels.x) / static_cast<float>(points.x) : 1.0f;
}

}  // namespace engine
