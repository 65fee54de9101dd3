#pragma once

#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiArt.h"

namespace engine {

// Draws a piece of widget art as nine slices over a rectangle: the corners keep their pixels,
// the edges stretch along one axis and the middle along both (sampling the piece's centre line,
// which is the same along the stretch).
class NineSlice {
 public:
  NineSlice() = delete;

  // `rect` in local units; `pixelsPerUnit` turns the piece's pixels into them. The colour runs
  // from `bottom` at the rect's lower edge to `top` at its upper edge.
  static void Add(UiDrawList& list, const UiDrawContext& context, const Rect& rect, const UiArt::Piece& piece,
                  float pixelsPerUnit, const Color& bottom, const Color& top);
};

}  // namespace engine
