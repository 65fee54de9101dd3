#include "engine/render/ViewportCoverage.h"

#include <algorithm>

namespace engine {

ViewportCoverage::Box ViewportCoverage::ScissorOf(const Rect& pixels) {
  const int x = static_cast<int>(pixels.x), y = static_cast<int>(pixels.y);
  return {x, y, x + static_cast<int>(pixels.width), y + static_cast<int>(pixels.height)};
}

std::optional<ViewportCoverage::Box> ViewportCoverage::Visible(const Box& own, int width, int height,
                                                               std::span<const Box> later) {
  Box r{std::max(own.x0, 0), std::max(own.y0, 0), std::min(own.x1, width), std::min(own.y1, height)};
  // Each trim can let another box reach a whole side: go round until nothing changes (each pass
  // that changes something shrinks the box, so at most a few passes per covering box).
  for (bool changed = true; changed && !r.Empty();) {
    changed = false;
    for (const Box& c : later) {
      if (c.Empty())
        continue;
      const bool spansRows = c.y0 <= r.y0 && c.y1 >= r.y1;
      const bool spansColumns = c.x0 <= r.x0 && c.x1 >= r.x1;
      Box trimmed = r;
      if (spansRows && c.x0 <= r.x0 && c.x1 > r.x0)
        trimmed.x0 = c.x1;
      else if (spansRows && c.x1 >= r.x1 && c.x0 < r.x1)
        trimmed.x1 = c.x0;
      else if (spansColumns && c.y0 <= r.y0 && c.y1 > r.y0)
        trimmed.y0 = c.y1;
      else if (spansColumns && c.y1 >= r.y1 && c.y0 < r.y1)
        trimmed.y1 = c.y0;
      if (trimmed != r) {
        r = trimmed;
        changed = true;
        if (r.Empty())
          break;
      }
    }
  }
  if (r.Empty())
    return std::nullopt;
  return r;
}

}  // namespace engine
