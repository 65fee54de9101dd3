#pragma once

#include "engine/core/Rect.h"
#include "engine/render/Texture.h"

namespace engine {

// The widget art, rendered on first use into the atlas the UI's fonts share
// (GlyphAtlas::Shared), white with the shape's coverage in alpha so that a quad's colour paints
// it: rounded boxes with an anti-aliased edge, soft shadows, and a solid patch for plain quads.
// Pieces are made at the pixel size they are drawn at (a corner of 12 pixels is its own piece),
// so they are sharp at any resolution, and every panel, button, shadow and glyph of a screen
// samples the same texture: the UI pass draws in few calls.
class UiArt {
 public:
  // A square piece drawn as nine slices: `border` pixels at each edge keep their size, the
  // middle stretches. `uv` is the whole piece in its page.
  struct Piece {
    TextureHandle texture;
    Rect uv;
    int size = 0;    // pixels per side
    int border = 0;  // pixels
    int margin = 0;  // pixels of soft edge outside the shape's own outline
  };

  UiArt() = delete;

  // Largest corner radius and blur rendered, pixels; larger asks are drawn at this size.
  static constexpr int kMaxRadius = 160;
  static constexpr int kMaxBlur = 96;

  // A few opaque pixels; plain quads sample their middle so they batch with the rest.
  static const Piece& Solid();
  // A rounded box with corners of `radius` pixels (0: square) and a one-pixel soft edge.
  static const Piece& RoundedBox(int radius);
  // A rounded box's shadow: its coverage fading out over `blur` pixels on each side of the edge.
  static const Piece& Shadow(int radius, int blur);
  // Texture coordinates of the middle of the solid piece.
  static Rect SolidUv();
};

}  // namespace engine
