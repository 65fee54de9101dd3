#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/render/Texture.h"

namespace engine {

// What the UI wants drawn this frame, back to front, in screen pixels with the origin at the
// bottom-left corner and y up (the same convention as pointer positions). The UI toolkit fills
// it when a reader asks for it: a renderer, after the cameras; a test that inspects it.
struct UiDrawCommand {
  Rect rect;                     // screen pixels
  Rect uv{0, 0, 1, 1};           // texture coordinates of the rect's corners (0..1, v up)
  Color color = Color::White();  // multiplies the texture (a null texture is plain white)
  TextureHandle texture;         // null: a solid quad
  bool hasClip = false;
  Rect clip;  // screen pixels; only with hasClip
  // With hasTopColor the colour runs from `color` at the rect's bottom edge to `topColor` at its
  // top (a control's light gradient).
  bool hasTopColor = false;
  Color topColor = Color::White();
};

struct UiDrawList {
  std::vector<UiDrawCommand> commands;
  // Where a plain quad (null texture) may sample opaque white instead: a spot of the texture the
  // widget art and glyphs share, so plain quads batch with them. None: a white texture of its own.
  TextureHandle solidTexture;
  Rect solidUv;
  void Clear() { commands.clear(); }
};

}  // namespace engine
