#include "engine/ui/UiArt.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "engine/ui/GlyphAtlas.h"

namespace engine {
namespace {

// Signed distance from pixel centre p to a rounded square of half side h and corner radius r,
// centred on the origin: negative inside.
float RoundedSquareDistance(float px, float py, float h, float r) {
  const float qx = std::abs(px) - (h - r);
  const float qy = std::abs(py) - (h - r);
  const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
  return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

float SmoothStep(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// The piece: the shape has a straight run of two pixels in the middle of each side, so the
// stretched middle slice samples texels that are the same along the stretch.
UiArt::Piece Render(int radius, int blur) {
  const int margin = std::max(1, blur);
  const int h = radius + 1;
  const int size = 2 * (h + margin);
  std::vector<std::uint8_t> coverage(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float px = static_cast<float>(x) + 0.5f - static_cast<float>(size) * 0.5f;
      const float py = static_cast<float>(y) + 0.5f - static_cast<float>(size) * 0.5f;
      const float d = RoundedSquareDistance(px, py, static_cast<float>(h), static_cast<float>(radius));
      const float a = blur > 0 ? 1.0f - SmoothStep(-static_cast<float>(blur), static_cast<float>(blur), d)
                               : std::clamp(0.5f - d, 0.0f, 1.0f);
      coverage[static_cast<std::size_t>(y * size + x)] = static_cast<std::uint8_t>(std::lround(a * 255.0f));
    }
  }
  GlyphAtlas& atlas = *GlyphAtlas::Shared();
  UiArt::Piece piece;
  piece.size = size;
  piece.border = radius + margin;
  piece.margin = margin;
  const auto slot = atlas.Insert(size, size, coverage.data(), size);
  if (!slot)
    return piece;
  const float page = static_cast<float>(atlas.PageSize());
  piece.texture = atlas.Page(slot->page);
  piece.uv = Rect{static_cast<float>(slot->x) / page, static_cast<float>(slot->y) / page,
                  static_cast<float>(size) / page, static_cast<float>(size) / page};
  return piece;
}

const UiArt::Piece& Cached(int radius, int blur) {
  static std::map<std::pair<int, int>, UiArt::Piece> pieces;
  const std::pair<int, int> key{std::clamp(radius, 0, UiArt::kMaxRadius),
                                std::clamp(blur, 0, UiArt::kMaxBlur)};
  auto it = pieces.find(key);
  if (it == pieces.end())
    it = pieces.emplace(key, Render(key.first, key.second)).first;
  return it->second;
}

}  // namespace

const UiArt::Piece& UiArt::Solid() {
  return Cached(0, 0);
}

const UiArt::Piece& UiArt::RoundedBox(int radius) {
  return Cached(radius, 0);
}

const UiArt::Piece& UiArt::Shadow(int radius, int blur) {
  return Cached(radius, std::max(1, blur));
}

Rect UiArt::SolidUv() {
  const Piece& solid = Solid();
  // The middle two texels are opaque whatever the filtering.
  const float texel = solid.uv.width / static_cast<float>(solid.size);
  return Rect{solid.uv.x + solid.uv.width * 0.5f - 0.5f * texel,
              solid.uv.y + solid.uv.height * 0.5f - 0.5f * texel, 0.0f, 0.0f};
}

}  // namespace engine
