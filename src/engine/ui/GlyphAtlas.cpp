/*
 * Packs coverage bitmaps into shelves on square pages and writes them to the alpha channel. Insert
 * tries only the newest page and opens another when Place finds no room there, so gaps on older
 * pages stay unused. After each copy the page's texture is marked as changed.
 */
#include "engine/ui/GlyphAtlas.h"

#include <algorithm>
#include <string>

namespace engine {
namespace {

// Empty pixels between glyphs, so that filtering at a quad's edge never reads a neighbour.
constexpr int kPadding = 1;

}  // namespace

GlyphAtlas::GlyphAtlas(int pageSize) : pageSize_(std::max(16, pageSize)) {}

const std::shared_ptr<GlyphAtlas>& GlyphAtlas::Shared() {
  static const std::shared_ptr<GlyphAtlas> atlas = std::make_shared<GlyphAtlas>(kSharedPageSize);
  return atlas;
}

std::optional<GlyphAtlas::Slot> GlyphAtlas::Place(PageState& page, int pageIndex, int width, int height) {
  const int w = width + kPadding;
  const int h = height + kPadding;
  // The first shelf that is tall enough without wasting more than a third of it.
  for (Shelf& shelf : page.shelves) {
    // A bitmap 19 high gives h = 20, which may go on shelves 20 to 30 high (20 * 3 = 30 * 2); one
    // of 31 is passed over.
    if (h <= shelf.height && h * 3 >= shelf.height * 2 && shelf.nextX + w <= pageSize_) {
      Slot slot{pageIndex, shelf.nextX, shelf.y};
      shelf.nextX += w;
      return slot;
    }
  }
  if (page.nextShelfY + h > pageSize_ || w > pageSize_)
    return std::nullopt;
  // The first glyph fixes the shelf's height, padding included, so the next shelf can start
  // directly above it.
  page.shelves.push_back(Shelf{page.nextShelfY, h, w});
  Slot slot{pageIndex, 0, page.nextShelfY};
  page.nextShelfY += h;
  return slot;
}

std::optional<GlyphAtlas::Slot> GlyphAtlas::Insert(int width, int height, const std::uint8_t* coverage,
                                                   int pitch) {
  if (width <= 0 || height <= 0 || !coverage)
    return std::nullopt;
  // Refused before a page is made, so an oversized bitmap leaves no empty page behind.
  if (width + kPadding > pageSize_ || height + kPadding > pageSize_)
    return std::nullopt;
  std::optional<Slot> slot;
  if (!pages_.empty())
    slot = Place(pages_.back(), PageCount() - 1, width, height);
  if (!slot) {
    PageState page;
    page.texture =
        std::make_shared<Texture>(pageSize_, pageSize_, "GlyphAtlas" + std::to_string(pages_.size()));
    // White everywhere: only alpha carries the glyphs.
    std::uint8_t* px = page.texture->Pixels();
    for (std::size_t i = 0; i < static_cast<std::size_t>(pageSize_) * static_cast<std::size_t>(pageSize_);
         ++i) {
      px[i * 4 + 0] = px[i * 4 + 1] = px[i * 4 + 2] = 255;
    }
    pages_.push_back(std::move(page));
    slot = Place(pages_.back(), PageCount() - 1, width, height);
    if (!slot)
      return std::nullopt;
  }
  Texture& texture = *pages_[static_cast<std::size_t>(slot->page)].texture;
  std::uint8_t* pixels = texture.Pixels();
  // With slot y 20 and height 10, row 0 lands on texture row 29 and row 9 on texture row 20.
  for (int row = 0; row < height; ++row) {
    // Bitmap rows run top to bottom, texture rows bottom to top.
    const int ty = slot->y + (height - 1 - row);
    // Source rows are `pitch` bytes apart, which may be more than `width`; only `width` bytes of
    // each are copied.
    const std::uint8_t* src = coverage + static_cast<std::ptrdiff_t>(row) * pitch;
    std::uint8_t* dst = pixels + (static_cast<std::size_t>(ty) * static_cast<std::size_t>(pageSize_) +
                                  static_cast<std::size_t>(slot->x)) *
                                     4;
    for (int col = 0; col < width; ++col)
      dst[col * 4 + 3] = src[col];
  }
  texture.MarkChanged();
  return slot;
}

}  // namespace engine
