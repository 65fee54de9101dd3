#pragma once

#include <glm/vec2.hpp>

namespace engine {

// An axis-aligned rectangle: x, y of its lower-left corner, then its width and height.
// Camera viewports use it normalised to the screen (0..1).
struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  friend bool operator==(const Rect&, const Rect&) = default;

  bool Contains(glm::vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  glm::vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

}  // namespace engine
