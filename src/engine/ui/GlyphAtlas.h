#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

// Pages of rendered glyphs. Each page is a square RGBA texture, white with the glyph's coverage
// in alpha, so a quad's colour tints the text. Glyphs are packed in shelves (rows of the height
// of their tallest glyph); a full page starts a new one rather than growing, so the coordinates
// of glyphs already placed never change.
class GlyphAtlas {
 public:
  struct Slot {
    int page = 0;
    int x = 0;  // pixels of the glyph's lower-left corner in its page (rows bottom to top)
    int y = 0;
  };

  // A page costs pageSize^2 * 4 bytes twice (the pixels here and the GL texture): 512 is 1 MiB
  // each and holds every glyph a match draws; more pages come as needed.
  explicit GlyphAtlas(int pageSize = 512);

  // The atlas the UI's fonts and widget art share (pages of kSharedPageSize): one texture for a
  // whole screen of text, panels and icons, so the UI pass draws in few calls. Main thread only.
  static constexpr int kSharedPageSize = 1024;
  static const std::shared_ptr<GlyphAtlas>& Shared();

  // Copies a coverage bitmap (one byte per pixel, top row first, `pitch` bytes per row) into a
  // free spot. Nothing for an empty bitmap or one larger than a page.
  std::optional<Slot> Insert(int width, int height, const std::uint8_t* coverage, int pitch);

  int PageSize() const { return pageSize_; }
  int PageCount() const { return static_cast<int>(pages_.size()); }
  const TextureHandle& Page(int index) const { return pages_.at(static_cast<std::size_t>(index)).texture; }

 private:
  struct Shelf {
    int y = 0;
    int height = 0;
    int nextX = 0;
  };
  struct PageState {
    TextureHandle texture;
    std::vector<Shelf> shelves;
    int nextShelfY = 0;
  };

  std::optional<Slot> Place(PageState& page, int pageIndex, int width, int height);

  int pageSize_;
  std::vector<PageState> pages_;
};

}  // namespace engine
