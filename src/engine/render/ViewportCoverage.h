#pragma once

#include <optional>
#include <span>

#include "engine/core/Rect.h"

namespace engine {

// Which pixels of a camera's viewport can still show in the finished picture. Cameras draw in
// order of depth into one target; a later camera that clears colour (skybox or solid colour)
// paints over every pixel of its own box, so what an earlier camera draws there is never seen.
//
// Boxes are in whole pixels, as the renderer scissors them: x0, y0 inclusive, x1, y1 exclusive.
class ViewportCoverage {
 public:
  struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    friend bool operator==(const Box&, const Box&) = default;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
  };

  // The scissor box of a viewport rectangle in pixels: its corner and size truncated, as
  // glScissor takes them.
  static Box ScissorOf(const Rect& pixels);

  // What is left of `own` inside a target of `width` x `height` pixels once the `later` boxes
  // are painted over it: the smallest box holding every pixel still seen; none when no pixel is
  // (off the target, or wholly covered). A later box that covers a whole side strip of `own`
  // trims it; one that covers only a middle or a corner leaves it as it is (the pixels around it
  // are still seen, and a box cannot have a hole).
  static std::optional<Box> Visible(const Box& own, int width, int height, std::span<const Box> later);
};

}  // namespace engine
