/*
 * Cuts the rectangle and the texture piece at matching borders into three rows and three columns,
 * and passes each cell that has an area to Graphic::AddQuad. Colours are worked out from each
 * row's height, so the gradient runs on unbroken across the cuts.
 */
#include "engine/ui/NineSlice.h"

#include <algorithm>

namespace engine {

void NineSlice::Add(UiDrawList& list, const UiDrawContext& context, const Rect& rect,
                    const UiArt::Piece& piece, float pixelsPerUnit, const Color& bottom, const Color& top) {
  if (!piece.texture || piece.size <= 0 || pixelsPerUnit <= 0.0f)
    return;
  // A 12 pixel border at 2 pixels per unit is 6 units, but a rectangle 8 units high limits it to
  // 4, so opposite corners meet instead of overlapping.
  const float border =
      std::min({static_cast<float>(piece.border) / pixelsPerUnit, rect.width * 0.5f, rect.height * 0.5f});
  // Along each axis: the near edge, the stretched middle (sampling the piece's centre line) and the
  // far edge, in local units and in texture coordinates.
  const float texel = piece.uv.width / static_cast<float>(piece.size);
  // Follows the limited border: 4 units sample 8 of the 12 pixels, which crops the corner rather
  // than squeezing it.
  const float uvBorder = border * pixelsPerUnit * texel;
  const float xs[4] = {rect.x, rect.x + border, rect.x + rect.width - border, rect.x + rect.width};
  const float ys[4] = {rect.y, rect.y + border, rect.y + rect.height - border, rect.y + rect.height};
  const float us[4] = {piece.uv.x, piece.uv.x + uvBorder, piece.uv.x + piece.uv.width - uvBorder,
                       piece.uv.x + piece.uv.width};
  const float vs[4] = {piece.uv.y, piece.uv.y + uvBorder, piece.uv.y + piece.uv.height - uvBorder,
                       piece.uv.y + piece.uv.height};
  const float uMid = piece.uv.x + piece.uv.width * 0.5f;
  const float vMid = piece.uv.y + piece.uv.height * 0.5f;
  for (int row = 0; row < 3; ++row) {
    const float h = ys[row + 1] - ys[row];
    // Also keeps a rectangle of zero height from reaching the division below.
    if (h <= 0.0f)
      continue;
    const Color rowBottom = Color::Lerp(bottom, top, (ys[row] - rect.y) / rect.height);
    const Color rowTop = Color::Lerp(bottom, top, (ys[row + 1] - rect.y) / rect.height);
    for (int col = 0; col < 3; ++col) {
      const float w = xs[col + 1] - xs[col];
      if (w <= 0.0f)
        continue;
      const float u0 = col == 1 ? uMid : us[col], u1 = col == 1 ? uMid : us[col + 1];
      const float v0 = row == 1 ? vMid : vs[row], v1 = row == 1 ? vMid : vs[row + 1];
      Graphic::AddQuad(list, context, Rect{xs[col], ys[row], w, h}, Rect{u0, v0, u1 - u0, v1 - v0}, rowBottom,
                       rowTop, piece.texture);
    }
  }
}

}  // namespace engine
